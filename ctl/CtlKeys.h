#pragma once
// The device's settings as vexactl names them: by a readable name or the device's code, with the own
// number a forwarding setting belongs to.
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/DeviceSettings.h"

namespace vexa {

// A setting of the device: its table entry and its argument (the own number of a forwarding key, in
// code page 850; empty for every other key).
struct TKey
{
    const TSettingEntry* Entry = nullptr;
    std::string Arg;

    QString Name() const;
    // The device's own code with the argument, as "9911/2" or "995001/4711".
    QString Code() const;
    bool operator==(const TKey&) const = default;
};

// A readable name ("port2.msn", "forward.4711.external") or the device's code with its argument
// ("9911/2", "995001/4711"); nothing for anything else.
std::optional<TKey> ResolveKey(const QString& text);

// Every key without an argument, in the order a restore writes them: own numbers before what hangs off them.
std::vector<TKey> PlainKeys();
// The forwarding keys of one own number (code page 850), in the order a restore writes them.
std::vector<TKey> ForwardingKeys(const std::string& msn);

// The other item of the display pair: switching one of them on can make the device switch the other off,
// a moment after it confirmed the write. Nothing for any other key.
std::optional<TKey> DisplayPartner(const TKey& key);

// What the device holds for a forwarding key of an own number it has just been given.
QString FreshValue(const TKey& key);

// Whether a value of this kind belongs in a backup of the configuration.
bool IsConfiguration(TSettingKind kind);

} // namespace vexa
