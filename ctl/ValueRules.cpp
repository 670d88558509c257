/*
 * Checks setting values against each key's TValueRule and puts that rule into words. A list rule
 * takes an item number; any other rule takes a length range, optionally of digits only. RuleOf
 * gives out a rule only when it has checks, so every function here treats a key without one as
 * taking anything. ItemNumber turns a shown word into the number that RuleRefusal then checks, and
 * RuleText and ValuesTaken describe the same rule for a listing of keys.
 */
#include "ctl/ValueRules.h"

#include <QStringList>
#include <algorithm>
#include <string_view>

namespace vexa {

namespace {

const TValueRule* RuleOf(const TKey& key)
{
    // A rule whose Checks() is false counts as no rule at all.
    return key.Entry->Rule.Checks() ? &key.Entry->Rule : nullptr;
}

QString Word(std::string_view item)
{
    // The size is passed explicitly because a string_view need not end in a null.
    return QString::fromUtf8(item.data(), static_cast<qsizetype>(item.size()));
}

QString Items(const TValueRule& rule)
{
    QStringList items;
    for (std::size_t i = 0; i < rule.Items.size(); ++i)
        items.append(QStringLiteral("%1 %2").arg(i).arg(Word(rule.Items[i])));
    return items.join(QStringLiteral(", "));
}

QString Length(const TValueRule& rule)
{
    const QString what = rule.DigitsOnly ? QStringLiteral("digits") : QStringLiteral("characters");
    // Equal bounds of 4 give "exactly 4 digits"; a minimum of 0 gives "up to N".
    if (rule.MinLength == rule.MaxLength)
        return QStringLiteral("exactly %1 %2").arg(rule.MaxLength).arg(what);
    if (rule.MinLength > 0)
        return QStringLiteral("%1 to %2 %3").arg(rule.MinLength).arg(rule.MaxLength).arg(what);
    return QStringLiteral("up to %1 %2").arg(rule.MaxLength).arg(what);
}

} // namespace

QString ItemNumber(const TKey& key, const QString& value)
{
    if (const TValueRule* rule = RuleOf(key))
        for (std::size_t i = 0; i < rule->Items.size(); ++i)
            if (value.compare(Word(rule->Items[i]), Qt::CaseInsensitive) == 0)
                return QString::number(i);
    return value;
}

std::optional<QString> RuleRefusal(const TKey& key, const QString& value)
{
    const TValueRule* rule = RuleOf(key);
    if (!rule)
        return std::nullopt;
    if (!rule->Items.empty()) {
        bool number = false;
        const uint item = value.toUInt(&number);
        // Only a single digit passes, so "03" is refused even though toUInt reads it as 3.
        if (number && value.size() == 1 && item < rule->Items.size())
            return std::nullopt;
        return QStringLiteral("takes an item of its list (%1), not %2").arg(Items(*rule), value);
    }
    // all_of is true for an empty value, so an empty value is judged by its length alone.
    const bool digits =
        std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Length is counted in QString units (UTF-16), not in bytes.
    if (value.size() < rule->MinLength || value.size() > rule->MaxLength || (rule->DigitsOnly && !digits)) {
        // A secret is not repeated in the message.
        const QString given = key.Entry->Kind == TSettingKind::CodeWord ? QString() : value + u' ';
        // given carries its own trailing space, so a code word reads "not (5 characters)".
        return QStringLiteral("takes %1, not %2(%3 characters)").arg(Length(*rule), given).arg(value.size());
    }
    return std::nullopt;
}

QString RuleText(const TKey& key)
{
    const TValueRule* rule = RuleOf(key);
    if (!rule)
        return {};
    return rule->Items.empty() ? Length(*rule) : QStringLiteral("list: ") + Items(*rule);
}

QString ValuesTaken(const TKey& key)
{
    using enum TSettingKind;
    const QString rule = RuleText(key);
    switch (key.Entry->Kind) {
    case Choice:
        return rule;
    case Flag:
    case Switch:
        return QStringLiteral("0 or 1");
    case Text:
        // Only a text with an AltCode notes that an empty value deletes it.
        return key.Entry->AltCode.empty() ? rule : rule + QStringLiteral(", empty deletes");
    case OwnNumber:
        return QStringLiteral("own number, %1, empty deletes").arg(rule);
    case CodeWord:
        return rule + QStringLiteral(", secret");
    case Sum:
        return QStringLiteral("charge sum, read only");
    case Clear:
        break;
    }
    return {};
}

} // namespace vexa
