#include "ctl/KeyAccess.h"

#include <utility>

#include "ctl/CtlLink.h"
#include "ctl/ValueRules.h"
#include "link/Cp850.h"
#include "link/LineFormat.h"
#include "link/RequestText.h"

namespace vexa {

namespace {

bool IsOnOff(TSettingKind kind)
{
    return kind == TSettingKind::Flag || kind == TSettingKind::Switch;
}

// What goes on the wire for a value: the code word twice in a row, anything else as it is.
std::string WireValue(const TKey& key, const std::string& value)
{
    return key.Entry->Kind == TSettingKind::CodeWord ? value + value : value;
}

// Lists and flags answer with their index or state first; the window, too, takes the first character.
QString FromAnswer(const TKey& key, const std::string& answer)
{
    const TSettingKind kind = key.Entry->Kind;
    const bool firstOnly = kind == TSettingKind::Choice || IsOnOff(kind);
    return FromCp850(firstOnly ? answer.substr(0, 1) : answer);
}

TKeyValue FromReply(const TKey& key, const std::optional<std::string>& answer)
{
    if (!answer)
        return {TKeyStatus::Silent, {}};
    if (*answer == RefusedAnswer)
        return {TKeyStatus::Refused, {}};
    return {TKeyStatus::Ok, FromAnswer(key, *answer)};
}

// Why the device's command line cannot carry this request: which part breaks out of its operand, or how
// much too long it is.
QString Unsendable(const TRequestText& text, const std::string& arg, const std::string& value)
{
    for (const auto& [part, name] : {std::pair{&arg, "the own number"}, std::pair{&value, "the value"}})
        for (const char c : *part)
            if (BreaksOperand(static_cast<unsigned char>(c)))
                return QStringLiteral("%1 holds %2, which the device's command line cannot carry")
                    .arg(QLatin1StringView(name),
                         c == '"' ? QStringLiteral("a double quote") : QStringLiteral("a control character"));
    return QStringLiteral("too long for the device's command line: %1 characters, at most %2")
        .arg(text.Command.size())
        .arg(MaxCommandLength);
}

} // namespace

std::optional<QString> CheckRead(const TKey& key)
{
    const std::optional<TRequestText> text = ReadParamText(key.Entry->Tag, key.Arg);
    if (text && text->Refused)
        return Unsendable(*text, key.Arg, {});
    return std::nullopt;
}

std::optional<QString> CheckWrite(const TKey& key, const QString& value)
{
    const TSettingKind kind = key.Entry->Kind;
    if (kind == TSettingKind::Sum)
        return QStringLiteral("a charge sum is only read or reset (vexactl charges --reset)");
    // Anything but "1" would switch off: a typing error must not do that.
    if (IsOnOff(kind) && value != u"0" && value != u"1")
        return QStringLiteral("takes 0 or 1");
    // An empty value deletes where the parameter has an alternate code; the rules are for what is kept.
    const bool deletes = value.isEmpty() && !key.Entry->AltCode.empty();
    if (const std::optional<QString> why = RuleRefusal(key, value); why && !deletes)
        return why;
    const std::optional<std::string> bytes = ToCp850(value);
    if (!bytes)
        return QStringLiteral("holds a character the device cannot carry");
    const std::string wire = WireValue(key, *bytes);
    const std::optional<TRequestText> text = kind == TSettingKind::Switch
                                                 ? SwitchParamText(key.Entry->Tag, key.Arg, wire)
                                                 : WriteParamText(key.Entry->Tag, key.Arg, wire);
    if (text && text->Refused)
        return Unsendable(*text, key.Arg, wire);
    return std::nullopt;
}

TKeyValue ReadKey(TCtlLink& link, const TKey& key)
{
    return FromReply(key, link.Read(key.Entry->Tag, key.Arg));
}

std::optional<QList<std::pair<TKey, TKeyValue>>> ReadOwnNumbers(TCtlLink& link)
{
    QList<std::pair<TKey, TKeyValue>> numbers;
    for (const TKey& key : PlainKeys()) {
        if (key.Entry->Kind != TSettingKind::OwnNumber)
            continue;
        const TKeyValue value = ReadKey(link, key);
        if (value.Status == TKeyStatus::Silent)
            return std::nullopt;
        numbers.append({key, value});
    }
    return numbers;
}

TKeyValue WriteKey(TCtlLink& link, const TKey& key, const QString& value)
{
    const std::string wire = WireValue(key, ToCp850(value).value_or(std::string()));
    const std::optional<std::string> answer = key.Entry->Kind == TSettingKind::Switch
                                                  ? link.Switch(key.Entry->Tag, key.Arg, wire)
                                                  : link.Write(key.Entry->Tag, key.Arg, wire);
    if (FromReply(key, answer).Status == TKeyStatus::Silent)
        return {TKeyStatus::Silent, {}};
    // The confirmation may echo what was sent; only a read says what the device now holds, after a
    // refusal too.
    TKeyValue held = ReadKey(link, key);
    if (held.Status == TKeyStatus::Ok && (held.Value != value || *answer == RefusedAnswer))
        held.Status = TKeyStatus::Refused;
    return held;
}

QString Shown(const TKey& key, const QString& value, bool clearCodeWord)
{
    if (key.Entry->Kind != TSettingKind::CodeWord || clearCodeWord)
        return value;
    return QStringLiteral("****");
}

} // namespace vexa
