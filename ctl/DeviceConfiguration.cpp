/*
 * Reads the configuration key by key into values, refused keys and a completeness flag. The key
 * list grows while it is read: each own number holding a value appends its forwarding keys, which
 * the same loop reaches later. A silent key or an interrupt ends the read with Complete false.
 */
#include "ctl/DeviceConfiguration.h"

#include <algorithm>

#include "ctl/CtlContext.h"
#include "ctl/KeyAccess.h"
#include "link/Cp850.h"

namespace vexa {

namespace {

// Returns false only after a silent key, which ends the read; a refused key is listed and reading
// goes on.
bool Keep(TReadConfiguration& read, const TKey& key, const TKeyValue& value)
{
    if (value.Status == TKeyStatus::Silent)
        read.Complete = false;
    else if (value.Status == TKeyStatus::Refused)
        read.Refused.append(key);
    else
        read.Values.append({key, value.Value});
    return read.Complete;
}

} // namespace

TReadConfiguration ReadConfiguration(TCtlContext& context, TCtlLink& link, bool withCodeWord,
                                     const QString& phase)
{
    TReadConfiguration read;
    std::vector<TKey> keys;
    for (const TKey& key : PlainKeys()) {
        const TSettingKind kind = key.Entry->Kind;
        if (IsConfiguration(kind) && (kind != TSettingKind::CodeWord || withCodeWord))
            keys.push_back(key);
    }
    // Own numbers come first: the forwarding keys of those the device holds are added as they are read.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (context.Interrupted()) {
            read.Complete = false;
            read.Interrupted = true;
            return read;
        }
        // This is a percentage of the keys known so far, so it can drop as forwarding keys are
        // added: 5 of 20 shows 25, then 5 of 30 shows 16.
        context.Out().TerminalProgress(phase, static_cast<int>(i * 100 / keys.size()));
        const TKeyValue value = ReadKey(link, keys[i]);
        if (!Keep(read, keys[i], value))
            return read;
        const std::string number = ToCp850(value.Value).value_or(std::string());
        const std::vector<TKey> forwarding = ForwardingKeys(number);
        // Only the first forwarding key is looked up, so two own numbers holding the same value
        // add that number's keys once.
        if (keys[i].Entry->Kind == TSettingKind::OwnNumber && !number.empty() &&
            std::find(keys.begin(), keys.end(), forwarding.front()) == keys.end())
            keys.insert(keys.end(), forwarding.begin(), forwarding.end());
    }
    context.Out().TerminalProgress(phase, 100);
    return read;
}

} // namespace vexa
