#pragma once
// Receiving side of XMODEM with the one-byte arithmetic checksum: 1024-byte STX and 128-byte SOH blocks.
#include <cstdint>
#include <string>

class TXmodemReceiver
{
public:
    enum class TState
    {
        Waiting,
        Receiving,
        Done,
        Cancelled
    };

    // Block `block` (counted from 1 over the whole transfer) is refused with NAK `times` times (fault).
    void SetForcedNaks(uint32_t block, uint32_t times);

    // Takes one received byte; returns the byte to answer with, or 0 when nothing is answered yet.
    uint8_t Feed(uint8_t byte);

    TState State() const { return m_state; }
    bool Started() const { return m_state != TState::Waiting; }
    const std::string& Image() const { return m_image; }
    uint32_t BlocksAccepted() const { return m_expected - 1; }
    void Reset();

private:
    uint8_t EndOfFrame();

    TState m_state = TState::Waiting;
    std::string m_frame; // header byte, number, complement, data, checksum
    size_t m_frameSize = 0;
    uint32_t m_expected = 1;
    bool m_canSeen = false;
    std::string m_image;
    uint32_t m_forcedBlock = 0;
    uint32_t m_forcedLeft = 0;
};
