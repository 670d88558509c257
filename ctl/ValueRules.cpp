#include "ctl/ValueRules.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 5> PortPermissions = {"-", "halbamt", "vollamt", "national",
                                                             "international"};
// The whole system has no "halbamt": its "vollamt" is item 1, a port's is item 2.
constexpr std::array<std::string_view, 4> SystemPermissions = {"-", "vollamt", "national", "international"};
constexpr std::array<std::string_view, 7> Languages = {"deutsch",  "englisch", "französisch", "italienisch",
                                                       "flämisch", "dänisch",  "norwegisch"};
constexpr std::array<std::string_view, 3> Variants = {"ETSI", "Belgien", "Italien"};

struct TValueRule
{
    int32_t FirstTag;
    int32_t LastTag;
    std::span<const std::string_view> Items; // a list; empty for a text
    int MinLength;
    int MaxLength;
    bool DigitsOnly;
};

constexpr std::array<TValueRule, 12> Rules = {{
    {1000, 1003, PortPermissions, 0, 0, false},
    {1004, 1004, SystemPermissions, 0, 0, false},
    {1005, 1009, {}, 1, 3, true}, // charge factors
    {1033, 1033, {}, 4, 4, true}, // the code word
    {1034, 1034, Languages, 0, 0, false},
    {1035, 1035, Variants, 0, 0, false},
    {1036, 1037, {}, 0, 12, true},
    {1038, 1038, {}, 0, 12, false}, // port 3 may carry letters (a terminal adapter's number)
    {1039, 1041, {}, 0, 12, true},
    {1042, 1042, {}, 0, 12, false}, // country and area code, joined by "*"
    {1051, 1051, {}, 0, 20, true},  // forwarding targets
    {1053, 1053, {}, 0, 20, true},
}};

const TValueRule* RuleOf(const TKey& key)
{
    for (const TValueRule& rule : Rules)
        if (key.Entry->Tag >= rule.FirstTag && key.Entry->Tag <= rule.LastTag)
            return &rule;
    return nullptr;
}

QString Word(std::string_view item)
{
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
        if (number && value.size() == 1 && item < rule->Items.size())
            return std::nullopt;
        return QStringLiteral("takes an item of its list (%1), not %2").arg(Items(*rule), value);
    }
    const bool digits =
        std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (value.size() < rule->MinLength || value.size() > rule->MaxLength || (rule->DigitsOnly && !digits)) {
        // A secret is not repeated in the message.
        const QString given = key.Entry->Kind == TKeyKind::CodeWord ? QString() : value + u' ';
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
