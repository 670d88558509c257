#pragma once
// The device's parameter semantics: answers the operand of one "AT&HP" command.
#include "sim/DeviceParams.h"
#include "sim/SimConfig.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorvansim {

// Faults of single parameters, each a set of keys (code and argument, without "?" or "=value").
struct TParamFaults
{
    std::set<std::string> Refused;       // every operation answered "?"
    std::set<std::string> RefusedWrites; // writes, switches and deletes answered "?"; reads answer
    std::set<std::string> ConfirmOther;  // a write is confirmed with the value held before, which stays
    std::set<std::string> LongValue;     // a read answers with a value longer than 40 characters
};

class TParamStore
{
public:
    // lcdSettleMs: how long after one LCD pair item is switched on the other one goes off.
    TParamStore(TSimConfig& config, TParamFaults faults, int64_t lcdSettleMs)
        : m_Config(config), m_Faults(std::move(faults)), m_LcdSettleMs(lcdSettleMs)
    {
    }

    // The answer line for an operand (the text between the quotes), or nothing when the operand names no
    // parameter, which the interpreter answers with "ERROR". True in *changed when the configuration changed.
    std::optional<std::string> Handle(const std::string& operand, int64_t nowMs, bool* changed = nullptr);
    // The code and argument of an operand, without its operation.
    std::string KeyOf(const std::string& operand) const;

    // Carries out a pending change of the LCD pair once its time has come; true when it did.
    bool Settle(int64_t nowMs);
    // When the pending change is due, or -1.
    int64_t SettleDueMs() const { return m_Pending ? m_Pending->DueMs : -1; }
    // Drops a pending change (the configuration was replaced whole).
    void Forget();

    std::string SumText(size_t sum) const;
    bool HasMsn(const std::string& msn) const;

private:
    struct TKey
    {
        const DeviceParams::TParam* Param = nullptr;
        bool Alt = false;
        std::string Arg;
    };
    struct TPendingOff
    {
        std::string Code;
        int64_t DueMs = 0;
    };
    enum class TOp
    {
        Read,
        Write,
        Bare
    };
    struct TOperand
    {
        std::string Key;
        TOp Op = TOp::Bare;
        std::string Value;
    };
    static TOperand Split(const std::string& operand);
    static std::optional<TOperand> SplitAt(const std::string& operand, size_t keyLength);
    TOperand SplitOperand(const std::string& operand) const;
    static std::optional<TKey> Resolve(const std::string& key);
    std::vector<std::string> OwnMsns() const;

    std::optional<std::string> Read(const TKey& k) const;
    std::optional<std::string> Write(const TKey& k, const std::string& value, int64_t nowMs);
    std::optional<std::string> Bare(const TKey& k);
    void SetFlag(const std::string& code, const std::string& value, int64_t nowMs);
    TForwarding* ForwardingOf(const std::string& msn);
    void DropStaleForwarding();

    TSimConfig& m_Config;
    TParamFaults m_Faults;
    int64_t m_LcdSettleMs;
    std::optional<TPendingOff> m_Pending;
};

} // namespace quorvansim
