#pragma once
// The device's parameter semantics: answers the operand of one "AT&HP" command.
#include "SimConfig.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

class TParamStore
{
public:
    explicit TParamStore(TSimConfig& config) : m_config(config) {}

    // Operands that are refused with "?" whatever they ask (fault injection); matched without "?" or "=...".
    void SetRefusedKeys(std::set<std::string> keys) { m_refused = std::move(keys); }

    // The answer line for an operand (the text between the quotes), or nothing when the operand names no
    // parameter, which the interpreter answers with "ERROR". True in *changed when the configuration changed.
    std::optional<std::string> Handle(const std::string& operand, bool* changed = nullptr);

    std::string SumText(size_t sum) const;
    bool HasMsn(const std::string& msn) const;

private:
    struct TKey
    {
        int32_t Tag = 0;
        bool Alt = false;
        std::string Arg;
    };
    static std::optional<TKey> Resolve(const std::string& key);

    std::optional<std::string> Read(const TKey& k) const;
    std::optional<std::string> Write(const TKey& k, const std::string& value);
    std::optional<std::string> Switch(const TKey& k);
    std::optional<std::string> SetFlag(const std::string& code, bool on);
    TForwarding* ForwardingOf(const std::string& msn);
    void DropStaleForwarding();

    TSimConfig& m_config;
    std::set<std::string> m_refused;
};
