/*
 * Replays the restore's own-number writes over the numbers held now. m_Kept keeps the numbers that
 * stayed own numbers after every single write, and m_Final holds those left at the end; Fate reads
 * the two sets.
 */
#include "ctl/ForwardingForecast.h"

#include "link/Cp850.h"

namespace vexa {

namespace {

// Empty slots are skipped, and a number held by two keys counts once.
std::set<std::string> Numbers(const std::map<const TSettingEntry*, std::string>& holders)
{
    std::set<std::string> numbers;
    for (const auto& [entry, number] : holders)
        if (!number.empty())
            numbers.insert(number);
    return numbers;
}

} // namespace

TForwardingForecast::TForwardingForecast(const std::map<const TSettingEntry*, std::string>& held,
                                         const QList<std::pair<TKey, QString>>& writes)
    : m_Kept(Numbers(held))
{
    std::map<const TSettingEntry*, std::string> holders = held;
    for (const auto& [key, value] : writes) {
        if (key.Entry->Kind != TSettingKind::OwnNumber)
            continue;
        // A value that cannot be put in code page 850 counts as empty and clears its slot.
        holders[key.Entry] = ToCp850(value).value_or(std::string());
        // A number that is no own number after any single write has lost its forwarding for good.
        const std::set<std::string> now = Numbers(holders);
        // With held {A: 4711} and writes A=4712 then A=4711, 4711 leaves m_Kept at the first
        // write, so it ends Fresh.
        std::erase_if(m_Kept, [&](const std::string& number) { return !now.contains(number); });
    }
    m_Final = Numbers(holders);
}

TForwardingForecast::TFate TForwardingForecast::Fate(const std::string& msn) const
{
    if (!m_Final.contains(msn))
        return TFate::Gone;
    return m_Kept.contains(msn) ? TFate::Kept : TFate::Fresh;
}

} // namespace vexa
