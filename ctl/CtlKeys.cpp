/*
 * Maps text to device settings and back over two tables, PlainSettings and ForwardingSettings. A
 * readable name is tried before a device code. A forwarding key carries its own number as a code
 * page 850 argument, which is turned back into text for display. A key counts as forwarding when
 * its entry pointer lies inside the ForwardingSettings array, so every TKey must point into one of
 * the two tables.
 */
#include "ctl/CtlKeys.h"

#include <array>

#include "link/Cp850.h"
#include "link/DeviceSettings.h"

namespace vexa {

namespace {

using enum TSettingKind;

constexpr std::string_view ForwardingPrefix = "forward.";

// The two B-channel display items share a line of the device's display.
constexpr std::array<TSetting, 2> DisplayPair = {TSetting::LcdBChannels, TSetting::LcdBChannelsCharges};

QString Latin(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString DeviceCode(const TSettingEntry& entry)
{
    return Latin(entry.Code);
}

std::optional<TKey> ResolveName(const QString& text)
{
    for (const TSettingEntry& entry : PlainSettings)
        if (text == Latin(entry.Name))
            return TKey{&entry, {}};
    const QString prefix = Latin(ForwardingPrefix);
    // The own number is everything between the prefix and the last dot, so it may hold dots
    // itself. An empty number fails dot <= prefix.size(). For example, "forward.4711.external"
    // gives "4711" and "external".
    const qsizetype dot = text.lastIndexOf(u'.');
    if (!text.startsWith(prefix) || dot <= prefix.size())
        return std::nullopt;
    const std::optional<std::string> msn = ToCp850(text.mid(prefix.size(), dot - prefix.size()));
    for (const TSettingEntry& entry : ForwardingSettings)
        if (msn && text.mid(dot + 1) == Latin(entry.Name))
            return TKey{&entry, *msn};
    return std::nullopt;
}

std::optional<TKey> ResolveCode(const QString& text)
{
    for (const TSettingEntry& entry : PlainSettings)
        if (text == DeviceCode(entry))
            return TKey{&entry, {}};
    for (const TSettingEntry& entry : ForwardingSettings) {
        const QString code = DeviceCode(entry);
        // The first forwarding entry whose code is a strict prefix of the text wins, and the rest
        // is the own number. If the rest cannot be put into code page 850, that entry is skipped.
        if (text.size() > code.size() && text.startsWith(code))
            if (const std::optional<std::string> msn = ToCp850(text.mid(code.size())))
                return TKey{&entry, *msn};
    }
    return std::nullopt;
}

bool IsForwarding(const TSettingEntry* entry)
{
    return entry >= ForwardingSettings.data() &&
           entry < ForwardingSettings.data() + ForwardingSettings.size();
}

} // namespace

QString TKey::Name() const
{
    if (IsForwarding(Entry))
        return Latin(ForwardingPrefix) + FromCp850(Arg) + u'.' + Latin(Entry->Name);
    return Latin(Entry->Name);
}

QString TKey::Code() const
{
    return DeviceCode(*Entry) + FromCp850(Arg);
}

std::optional<TKey> ResolveKey(const QString& text)
{
    if (std::optional<TKey> key = ResolveName(text))
        return key;
    return ResolveCode(text);
}

std::vector<TKey> PlainKeys()
{
    std::vector<TKey> keys;
    for (const TSettingEntry& entry : PlainSettings)
        keys.push_back({&entry, {}});
    return keys;
}

std::vector<TKey> ForwardingKeys(const std::string& msn)
{
    std::vector<TKey> keys;
    for (const TSettingEntry& entry : ForwardingSettings)
        keys.push_back({&entry, msn});
    return keys;
}

std::optional<TKey> DisplayPartner(const TKey& key)
{
    // Only a key without an argument matches, and index 1 - i picks the other item of the pair.
    for (std::size_t i = 0; i < DisplayPair.size(); ++i)
        if (key.Arg.empty() && key.Entry == &SettingEntry(DisplayPair[i]))
            return TKey{&SettingEntry(DisplayPair[1 - i]), {}};
    return std::nullopt;
}

QString FreshValue(const TKey& key)
{
    return key.Entry->Kind == Switch ? QStringLiteral("0") : QString();
}

bool IsConfiguration(TSettingKind kind)
{
    return kind != Sum;
}

} // namespace vexa
