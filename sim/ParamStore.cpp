#include "ParamStore.h"

#include "ParamTable.h"
#include "SimProtocol.h"

#include <algorithm>
#include <cstdio>

namespace {

enum class TKind
{
    None,
    Permission,
    SystemPermission,
    Factor,
    Sum,
    Flag,
    Lcd,
    CodeWord,
    Language,
    Variant,
    Msn,
    TextMsn,
    AreaCode,
    ExchangeSwitch,
    ExchangeTarget,
    LocalSwitch,
    LocalTarget,
    AllOff,
    Suppress,
};

TKind KindOf(int32_t tag)
{
    if (tag <= 1003)
        return TKind::Permission;
    if (tag == 1004)
        return TKind::SystemPermission;
    if (tag <= 1009)
        return TKind::Factor;
    if (tag <= 1014)
        return TKind::Sum;
    if (tag == 1022)
        return TKind::None;
    if (tag <= 1025)
        return TKind::Flag;
    if (tag <= 1032)
        return TKind::Lcd;
    switch (tag) {
    case 1033:
        return TKind::CodeWord;
    case 1034:
        return TKind::Language;
    case 1035:
        return TKind::Variant;
    case 1038:
        return TKind::TextMsn;
    case 1042:
        return TKind::AreaCode;
    case 1050:
        return TKind::ExchangeSwitch;
    case 1051:
        return TKind::ExchangeTarget;
    case 1052:
        return TKind::LocalSwitch;
    case 1053:
        return TKind::LocalTarget;
    case 1054:
        return TKind::AllOff;
    case 1055:
        return TKind::Suppress;
    default:
        break;
    }
    return tag <= 1041 ? TKind::Msn : TKind::None;
}

// The two LCD items that share the display line: switching one on switches the other off.
constexpr int32_t LcdPairA = 1030;
constexpr int32_t LcdPairB = 1032;

constexpr size_t MaxMsnLength = 12;
constexpr size_t MaxAreaCodeLength = 8;
constexpr size_t MaxTargetLength = 20;
constexpr size_t MaxFactorLength = 3;
constexpr size_t CodeWordLength = 4;

bool AllDigits(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Printable(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F && c != '"'; });
}

bool Digits(const std::string& s, size_t minLen, size_t maxLen)
{
    return s.size() >= minLen && s.size() <= maxLen && AllDigits(s);
}

bool DigitUpTo(const std::string& s, char highest)
{
    return s.size() == 1 && s[0] >= '0' && s[0] <= highest;
}

const char* Bool(bool on)
{
    return on ? "1" : "0";
}

bool IsForwarding(TKind k)
{
    return k == TKind::ExchangeSwitch || k == TKind::ExchangeTarget || k == TKind::LocalSwitch ||
           k == TKind::LocalTarget || k == TKind::Suppress;
}

// Ports' MSN codes and the group MSN: the numbers forwarding can be set for.
constexpr std::array<int32_t, 5> OwnMsnTags = {1036, 1037, 1038, 1039, 1040};

} // namespace

std::optional<TParamStore::TKey> TParamStore::Resolve(const std::string& key)
{
    for (int32_t tag = FirstParamTag; tag <= LastParamTag; ++tag) {
        const TParamEntry& e = ParamEntry(tag);
        for (bool alt : {false, true}) {
            const std::string_view code = alt ? e.AltCode : e.Code;
            if (code.empty())
                continue;
            if (code.back() == '/') {
                if (key.size() > code.size() && key.compare(0, code.size(), code) == 0)
                    return TKey{tag, alt, key.substr(code.size())};
            } else if (key == code) {
                return TKey{tag, alt, {}};
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> TParamStore::Handle(const std::string& operand, bool* changed)
{
    enum
    {
        Read,
        Write,
        Bare
    } op = Bare;
    std::string key = operand;
    std::string value;
    if (!operand.empty() && operand.back() == '?') {
        op = Read;
        key.pop_back();
    } else if (const size_t eq = operand.find('='); eq != std::string::npos) {
        op = Write;
        key = operand.substr(0, eq);
        value = operand.substr(eq + 1);
    }
    const std::optional<TKey> k = Resolve(key);
    if (!k)
        return std::nullopt;

    const TSimConfig before = m_config;
    std::optional<std::string> text;
    if (!m_refused.contains(key)) {
        if (op == Read)
            text = this->Read(*k);
        else if (op == Write)
            text = this->Write(*k, value);
        else
            text = Switch(*k);
    }
    if (changed)
        *changed = !(before == m_config);
    return operand + ":" + text.value_or(std::string(SimProtocol::Refused));
}

std::optional<std::string> TParamStore::Read(const TKey& k) const
{
    const TKind kind = KindOf(k.Tag);
    if (k.Alt || kind == TKind::None)
        return std::nullopt;
    const std::string code(ParamEntry(k.Tag).Code);
    if (kind == TKind::Sum)
        return SumText(static_cast<size_t>(k.Tag - 1010));
    if (IsForwarding(kind)) {
        if (!HasMsn(k.Arg))
            return std::nullopt;
        const auto it = m_config.Forwarding.find(k.Arg);
        const TForwarding f = it == m_config.Forwarding.end() ? TForwarding{} : it->second;
        switch (kind) {
        case TKind::ExchangeSwitch:
            return Bool(f.ExchangeOn);
        case TKind::ExchangeTarget:
            return f.ExchangeTarget;
        case TKind::LocalSwitch:
            return Bool(f.LocalOn);
        case TKind::LocalTarget:
            return f.LocalTarget;
        default:
            return Bool(f.Suppress);
        }
    }
    const auto it = m_config.Values.find(code);
    return it == m_config.Values.end() ? std::string() : it->second;
}

std::optional<std::string> TParamStore::Write(const TKey& k, const std::string& value)
{
    const TKind kind = KindOf(k.Tag);
    if (k.Alt)
        return std::nullopt;
    const std::string code(ParamEntry(k.Tag).Code);
    auto store = [&](const std::string& v) -> std::optional<std::string> {
        m_config.Values[code] = v;
        return v;
    };
    switch (kind) {
    case TKind::Permission:
        return DigitUpTo(value, '4') ? store(value) : std::nullopt;
    case TKind::SystemPermission:
        return DigitUpTo(value, '3') ? store(value) : std::nullopt;
    case TKind::Factor:
        return Digits(value, 1, MaxFactorLength) ? store(value) : std::nullopt;
    case TKind::Flag:
    case TKind::Lcd:
        return value == "0" || value == "1" ? SetFlag(code, value == "1") : std::nullopt;
    case TKind::CodeWord:
        // The new code word comes twice so a typing slip on the far end cannot lock the owner out.
        if (value.size() != 2 * CodeWordLength || !AllDigits(value) ||
            value.compare(0, CodeWordLength, value, CodeWordLength, CodeWordLength) != 0)
            return std::nullopt;
        return store(value.substr(0, CodeWordLength));
    case TKind::Language:
        return DigitUpTo(value, '6') ? store(value) : std::nullopt;
    case TKind::Variant:
        return DigitUpTo(value, '2') ? store(value) : std::nullopt;
    case TKind::Msn:
    case TKind::TextMsn: {
        const bool ok =
            value.size() <= MaxMsnLength && (kind == TKind::TextMsn ? Printable(value) : AllDigits(value));
        if (!ok)
            return std::nullopt;
        store(value);
        DropStaleForwarding();
        return value;
    }
    case TKind::AreaCode:
        return Digits(value, 0, MaxAreaCodeLength) ? store(value) : std::nullopt;
    case TKind::ExchangeTarget:
    case TKind::LocalTarget: {
        TForwarding* f = ForwardingOf(k.Arg);
        if (!f || !Digits(value, 0, MaxTargetLength))
            return std::nullopt;
        (kind == TKind::ExchangeTarget ? f->ExchangeTarget : f->LocalTarget) = value;
        return value;
    }
    case TKind::ExchangeSwitch:
    case TKind::LocalSwitch:
    case TKind::Suppress: {
        TForwarding* f = ForwardingOf(k.Arg);
        if (!f || (value != "0" && value != "1"))
            return std::nullopt;
        const bool on = value == "1";
        (kind == TKind::ExchangeSwitch ? f->ExchangeOn
         : kind == TKind::LocalSwitch  ? f->LocalOn
                                       : f->Suppress) = on;
        return Bool(on);
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::string> TParamStore::Switch(const TKey& k)
{
    const TKind kind = KindOf(k.Tag);
    switch (kind) {
    case TKind::Flag:
    case TKind::Lcd:
        return k.Alt ? std::nullopt : SetFlag(std::string(ParamEntry(k.Tag).Code), true);
    case TKind::ExchangeSwitch:
    case TKind::LocalSwitch:
    case TKind::Suppress: {
        TForwarding* f = ForwardingOf(k.Arg);
        if (!f)
            return std::nullopt;
        (kind == TKind::ExchangeSwitch ? f->ExchangeOn
         : kind == TKind::LocalSwitch  ? f->LocalOn
                                       : f->Suppress) = !k.Alt;
        return Bool(!k.Alt);
    }
    case TKind::Msn:
    case TKind::TextMsn:
        if (!k.Alt)
            return std::nullopt;
        m_config.Values[std::string(ParamEntry(k.Tag).Code)].clear();
        DropStaleForwarding();
        return std::string();
    case TKind::Sum: {
        if (!k.Alt)
            return std::nullopt;
        const auto sum = static_cast<size_t>(k.Tag - 1010);
        m_config.Units[sum] = 0;
        return SumText(sum);
    }
    case TKind::AllOff:
        for (auto& [msn, f] : m_config.Forwarding)
            f.ExchangeOn = f.LocalOn = false;
        return Bool(false);
    default:
        return std::nullopt;
    }
}

std::optional<std::string> TParamStore::SetFlag(const std::string& code, bool on)
{
    m_config.Values[code] = Bool(on);
    const std::string a(ParamEntry(LcdPairA).Code);
    const std::string b(ParamEntry(LcdPairB).Code);
    if (on && code == a)
        m_config.Values[b] = "0";
    if (on && code == b)
        m_config.Values[a] = "0";
    return Bool(on);
}

std::string TParamStore::SumText(size_t sum) const
{
    const int32_t factorTag = 1005 + static_cast<int32_t>(sum);
    const auto it = m_config.Values.find(std::string(ParamEntry(factorTag).Code));
    uint64_t factor = 0;
    if (it != m_config.Values.end() && Digits(it->second, 1, MaxFactorLength))
        factor = std::stoull(it->second);
    const uint64_t cents = m_config.Units[sum] * factor;
    char text[32];
    std::snprintf(text, sizeof text, "%llu,%02llu", static_cast<unsigned long long>(cents / 100),
                  static_cast<unsigned long long>(cents % 100));
    return text;
}

bool TParamStore::HasMsn(const std::string& msn) const
{
    if (msn.empty())
        return false;
    return std::any_of(OwnMsnTags.begin(), OwnMsnTags.end(), [&](int32_t tag) {
        const auto it = m_config.Values.find(std::string(ParamEntry(tag).Code));
        return it != m_config.Values.end() && it->second == msn;
    });
}

TForwarding* TParamStore::ForwardingOf(const std::string& msn)
{
    return HasMsn(msn) ? &m_config.Forwarding[msn] : nullptr;
}

void TParamStore::DropStaleForwarding()
{
    std::erase_if(m_config.Forwarding, [&](const auto& entry) { return !HasMsn(entry.first); });
}
