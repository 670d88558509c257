#pragma once
// The readable names of the device's settings: the one table that says which name means which parameter,
// what kind of value it holds, and in which order a restore writes it.
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TKeyKind
{
    Choice,    // an item of a list, sent as its index ("0", "1", ...)
    Flag,      // "0" or "1", written with its code and the value
    Switch,    // "0" or "1", switched with the code (on) or the alternate code (off)
    Text,      // as typed; an empty value deletes where the parameter has an alternate code
    OwnNumber, // an own number (MSN): text, and the forwarding settings hang off it
    CodeWord,  // four digits, sent twice in a row; a secret
    Sum,       // a charge sum: read, or reset to zero; never part of a configuration
};

struct TKeyName
{
    std::string_view Name; // for a forwarding key, the part after "forward.<MSN>."
    int32_t Tag;
    TKeyKind Kind;
};

// A setting of the device: its table entry and its argument (the own number of a forwarding key, in
// code page 850; empty for every other key).
struct TKey
{
    const TKeyName* Entry = nullptr;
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

// What values a key takes, for the list of keys.
QString ValuesTaken(const TKey& key);

// Whether a value of this kind belongs in a backup of the configuration.
bool IsConfiguration(TKeyKind kind);
