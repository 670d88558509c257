/*
 * Answers parameter commands from the DeviceParams table against a TSimConfig. Handle splits the
 * operand into key, operation and value, choosing the own number that ends a per-number code. It
 * then resolves the key to a table entry, checks the operation against the entry's Ops, applies
 * the fault lists and dispatches to Read, Write or Bare. The reply is the operand, a colon and the
 * value or the refusal text. Own numbers live among the config's Values, and forwarding entries
 * are kept only for current own numbers. Switching one shared LCD item on schedules the other off,
 * which Settle applies once it is due.
 */
#include "sim/ParamStore.h"

#include "sim/SimProtocol.h"

#include <algorithm>
#include <cstdio>

namespace quorvansim {

using namespace DeviceParams;

namespace {

// Under the LongValue fault a read value is padded with '-' to this length; a longer value stays
// as it is.
constexpr size_t LongValueLength = 60;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool AllOf(const std::string& s, bool (*pred)(char))
{
    return std::all_of(s.begin(), s.end(), pred);
}

// Code page 850 characters the device takes into a text: no double quote (it ends the operand) and no
// control character.
bool IsTextChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u != 0x7F && c != '"';
}

bool IsAreaChar(char c)
{
    return IsDigit(c) || c == '*';
}

// The value as the device stores it, or nothing when the form refuses it.
std::optional<std::string> Accept(const TParam& p, const std::string& v)
{
    const size_t limit = p.Limit;
    switch (p.Form) {
    case TForm::DigitUpTo:
        // E.g. Limit 4 takes "0" to "4" and refuses "5" or "12".
        return v.size() == 1 && v[0] >= '0' && v[0] <= static_cast<char>('0' + limit) ? std::optional(v)
                                                                                      : std::nullopt;
    case TForm::Digits:
        return !v.empty() && v.size() <= limit && AllOf(v, IsDigit) ? std::optional(v) : std::nullopt;
    case TForm::Flag:
        return v == "0" || v == "1" ? std::optional(v) : std::nullopt;
    case TForm::CodeWord:
        // The new code word comes twice so a typing slip on the far end cannot lock the owner out.
        if (v.size() != 2 * limit || !AllOf(v, IsDigit) || v.compare(0, limit, v, limit, limit) != 0)
            return std::nullopt;
        return v.substr(0, limit);
    case TForm::Number:
        // Unlike Digits, an empty number passes the form; Write refuses it earlier only when the
        // code has an alternate code.
        return v.size() <= limit && AllOf(v, IsDigit) ? std::optional(v) : std::nullopt;
    case TForm::Text:
        return v.size() <= limit && AllOf(v, IsTextChar) ? std::optional(v) : std::nullopt;
    case TForm::AreaCode:
        return v.size() <= limit && AllOf(v, IsAreaChar) ? std::optional(v) : std::nullopt;
    case TForm::None:
        break;
    }
    return std::nullopt;
}

const char* Bool(bool on)
{
    return on ? "1" : "0";
}

bool* FlagOf(TForwarding& f, THolds holds)
{
    switch (holds) {
    case THolds::ExchangeOn:
        return &f.ExchangeOn;
    case THolds::LocalOn:
        return &f.LocalOn;
    case THolds::Suppress:
        return &f.Suppress;
    default:
        return nullptr;
    }
}

std::string* TargetOf(TForwarding& f, THolds holds)
{
    return holds == THolds::ExchangeTarget ? &f.ExchangeTarget
           : holds == THolds::LocalTarget  ? &f.LocalTarget
                                           : nullptr;
}

} // namespace

// Codes hold digits and "/" only: the first "=" or "?" ends the key. What fits no form keeps the whole
// operand as its key, which names no code.
TParamStore::TOperand TParamStore::Split(const std::string& operand)
{
    // find_first_of gives npos when neither sign occurs, and min turns that into the whole length.
    // E.g. "9912=3" becomes key "9912", Write, "3", while "9912?x" fits no tail and stays whole as
    // its key.
    const size_t end = std::min(operand.find_first_of("=?"), operand.size());
    return SplitAt(operand, end).value_or(TOperand{operand, TOp::Bare, {}});
}

// The tail after a key: nothing, "?" or "=value".
std::optional<TParamStore::TOperand> TParamStore::SplitAt(const std::string& operand, size_t keyLength)
{
    const std::string key = operand.substr(0, keyLength);
    const std::string tail = operand.substr(keyLength);
    if (tail.empty())
        return TOperand{key, TOp::Bare, {}};
    if (tail == "?")
        return TOperand{key, TOp::Read, {}};
    if (tail[0] == '=')
        return TOperand{key, TOp::Write, tail.substr(1)};
    return std::nullopt;
}

// A code taken per own number ends with the longest own number that leaves a valid tail, so a number
// of port 3 may itself carry "=" or "?".
TParamStore::TOperand TParamStore::SplitOperand(const std::string& operand) const
{
    for (const TParam& p : Params) {
        // Only per-number codes are tried, main and alternate alike. E.g. with own numbers "12"
        // and "12=5", "995001/12=5" could be a write of "5" for "12". It instead becomes the bare
        // switch-on for "12=5", because that key is longer.
        for (const std::string_view code : {p.Code, p.AltCode}) {
            if (!p.PerMsn || code.empty() || !operand.starts_with(code))
                continue;
            std::optional<TOperand> best;
            for (const std::string& msn : OwnMsns()) {
                if (msn.empty() || operand.compare(code.size(), msn.size(), msn) != 0)
                    continue;
                if (const auto o = SplitAt(operand, code.size() + msn.size());
                    o && (!best || o->Key.size() > best->Key.size()))
                    best = o;
            }
            if (best)
                return *best;
        }
    }
    // With no own number fitting, Resolve may still take the key as a per-number code, and Read,
    // Write and Bare then refuse the unknown number.
    return Split(operand);
}

std::string TParamStore::KeyOf(const std::string& operand) const
{
    return SplitOperand(operand).Key;
}

std::optional<TParamStore::TKey> TParamStore::Resolve(const std::string& key)
{
    for (const TParam& p : Params) {
        for (bool alt : {false, true}) {
            const std::string_view code = alt ? p.AltCode : p.Code;
            if (code.empty())
                continue;
            if (p.PerMsn) {
                // A per-number key needs at least one character after the code; the rest is taken
                // as the number without checking it here.
                if (key.size() > code.size() && key.starts_with(code))
                    return TKey{&p, alt, key.substr(code.size())};
            } else if (key == code) {
                return TKey{&p, alt, {}};
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> TParamStore::Handle(const std::string& operand, int64_t nowMs, bool* changed)
{
    const TOperand o = SplitOperand(operand);
    const std::optional<TKey> k = Resolve(o.Key);
    if (!k)
        return std::nullopt;
    const uint8_t ops = k->Param->Ops;
    // An alternate code takes only the bare form, while a main code takes each form its Ops allow.
    // E.g. "995001/12?" reads and "995001/12" switches on, but "995001/12=1" is refused.
    const bool formOk = k->Alt ? o.Op == TOp::Bare && (ops & CanAlternate)
                               : (o.Op == TOp::Read && (ops & CanRead)) ||
                                     (o.Op == TOp::Write && (ops & CanWrite)) ||
                                     (o.Op == TOp::Bare && (ops & CanSwitchOn));

    // Copied before Settle so a pending LCD switch-off that comes due now also counts as a change.
    const TSimConfig before = m_Config;
    Settle(nowMs);
    std::optional<std::string> text;
    // The fault lists are keyed by the split key. Refused refuses every form and RefusedWrites
    // every form but reading. ConfirmOther answers a write with the current value without storing
    // it.
    if (formOk && !m_Faults.Refused.contains(o.Key)) {
        if (o.Op == TOp::Read) {
            text = Read(*k);
            if (text && m_Faults.LongValue.contains(o.Key))
                text->resize(std::max(LongValueLength, text->size()), '-');
        } else if (m_Faults.RefusedWrites.contains(o.Key)) {
            text.reset();
        } else if (o.Op == TOp::Write && m_Faults.ConfirmOther.contains(o.Key)) {
            text = Read(*k);
        } else {
            text = o.Op == TOp::Write ? Write(*k, o.Value, nowMs) : Bare(*k);
        }
    }
    if (changed)
        *changed = !(before == m_Config);
    // The reply echoes the operand as received; e.g. "9912=3" is answered "9912=3:3".
    return operand + ":" + text.value_or(std::string(SimProtocol::Refused));
}

std::optional<std::string> TParamStore::Read(const TKey& k) const
{
    const TParam& p = *k.Param;
    if (p.Holds == THolds::ChargeSum)
        return SumText(p.Index);
    if (p.PerMsn) {
        if (!HasMsn(k.Arg))
            return std::nullopt;
        const auto it = m_Config.Forwarding.find(k.Arg);
        // An own number without a forwarding entry reads as switched off with empty targets; a
        // read creates no entry.
        TForwarding f = it == m_Config.Forwarding.end() ? TForwarding{} : it->second;
        if (const bool* on = FlagOf(f, p.Holds))
            return Bool(*on);
        // Every per-number entry in the table is either a flag or a target, so TargetOf finds one
        // here.
        return *TargetOf(f, p.Holds);
    }
    const auto it = m_Config.Values.find(std::string(p.Code));
    // A code never written reads as empty rather than refused.
    return it == m_Config.Values.end() ? std::string() : it->second;
}

std::optional<std::string> TParamStore::Write(const TKey& k, const std::string& value, int64_t nowMs)
{
    const TParam& p = *k.Param;
    // What has an alternate code is deleted only by it, never by writing nothing.
    if (value.empty() && !p.AltCode.empty())
        return std::nullopt;
    const std::optional<std::string> v = Accept(p, value);
    if (!v)
        return std::nullopt;
    if (p.PerMsn) {
        // A target can be set only for a current own number; the number's forwarding entry is
        // created here if missing.
        TForwarding* f = ForwardingOf(k.Arg);
        std::string* target = f ? TargetOf(*f, p.Holds) : nullptr;
        if (!target)
            return std::nullopt;
        *target = *v;
        return v;
    }
    const std::string code(p.Code);
    if (p.Form == TForm::Flag)
        SetFlag(code, *v, nowMs);
    else
        m_Config.Values[code] = *v;
    // Changing an own number drops the forwarding of every number no longer among them.
    if (p.Holds == THolds::Msn)
        DropStaleForwarding();
    return v;
}

std::optional<std::string> TParamStore::Bare(const TKey& k)
{
    const TParam& p = *k.Param;
    switch (p.Holds) {
    case THolds::ExchangeOn:
    case THolds::LocalOn:
    case THolds::Suppress: {
        TForwarding* f = ForwardingOf(k.Arg);
        if (!f)
            return std::nullopt;
        *FlagOf(*f, p.Holds) = !k.Alt;
        return Bool(!k.Alt);
    }
    case THolds::ChargeSum:
        // Only this sum's units are cleared, so the system sum keeps the units booked to it. The
        // reply is the new sum, "0,00".
        m_Config.Units[p.Index] = 0;
        return SumText(p.Index);
    case THolds::AllForwardingOff:
        // Exchange and local forwarding go off for every number, while number suppression and the
        // targets stay.
        for (auto& [msn, f] : m_Config.Forwarding)
            f.ExchangeOn = f.LocalOn = false;
        return Bool(false);
    case THolds::Value:
    case THolds::Msn:
        // The code keeps an empty value, which reads like one never written; OwnMsns still lists
        // it, but HasMsn and SplitOperand skip empty numbers.
        m_Config.Values[std::string(p.Code)].clear();
        if (p.Holds == THolds::Msn)
            DropStaleForwarding();
        return std::string();
    default:
        return std::nullopt;
    }
}

void TParamStore::SetFlag(const std::string& code, const std::string& value, int64_t nowMs)
{
    m_Config.Values[code] = value;
    if (code != LcdPairA && code != LcdPairB)
        return;
    // Any write to either LCD item cancels an earlier pending switch-off. Only switching one on
    // while the other is not already "0" schedules the other off after m_LcdSettleMs. An unwritten
    // item, created here as an empty string, is scheduled too.
    m_Pending.reset();
    const std::string other(code == LcdPairA ? LcdPairB : LcdPairA);
    if (value == "1" && m_Config.Values[other] != "0")
        m_Pending = TPendingOff{other, nowMs + m_LcdSettleMs};
    // With a settle time of zero or less the switch-off is applied at once.
    Settle(nowMs);
}

// True only when a pending switch-off was due and has now been applied; each scheduled switch-off
// is applied at most once.
bool TParamStore::Settle(int64_t nowMs)
{
    if (!m_Pending || nowMs < m_Pending->DueMs)
        return false;
    m_Config.Values[m_Pending->Code] = "0";
    m_Pending.reset();
    return true;
}

void TParamStore::Forget()
{
    m_Pending.reset();
}

std::string TParamStore::SumText(size_t sum) const
{
    // The factor is the valid stored Digits value with the same Index; the factor codes are the
    // only Digits entries in the table. A missing or malformed factor counts as 0. E.g. 37 units
    // at factor 12 give 444 hundredths, shown as "4,44".
    uint64_t factor = 0;
    for (const TParam& p : Params) {
        if (p.Form != TForm::Digits || p.Index != sum)
            continue;
        const auto it = m_Config.Values.find(std::string(p.Code));
        if (it != m_Config.Values.end() && Accept(p, it->second))
            factor = std::stoull(it->second);
    }
    const uint64_t cents = m_Config.Units[sum] * factor;
    char text[32];
    std::snprintf(text, sizeof text, "%llu,%02llu", static_cast<unsigned long long>(cents / 100),
                  static_cast<unsigned long long>(cents % 100));
    return text;
}

std::vector<std::string> TParamStore::OwnMsns() const
{
    // The stored values of the Msn codes in table order, empty values and duplicates included;
    // codes never written are left out.
    std::vector<std::string> msns;
    for (const TParam& p : Params)
        if (p.Holds == THolds::Msn)
            if (const auto it = m_Config.Values.find(std::string(p.Code)); it != m_Config.Values.end())
                msns.push_back(it->second);
    return msns;
}

bool TParamStore::HasMsn(const std::string& msn) const
{
    const std::vector<std::string> msns = OwnMsns();
    return !msn.empty() && std::find(msns.begin(), msns.end(), msn) != msns.end();
}

TForwarding* TParamStore::ForwardingOf(const std::string& msn)
{
    return HasMsn(msn) ? &m_Config.Forwarding[msn] : nullptr;
}

void TParamStore::DropStaleForwarding()
{
    // Run after any own number changes, so forwarding never outlives its number.
    std::erase_if(m_Config.Forwarding, [&](const auto& entry) { return !HasMsn(entry.first); });
}

} // namespace quorvansim
