#pragma once
// Receiving side of XMODEM as the device's loader speaks it: 1024-byte blocks started by STX with the
// one-byte arithmetic checksum. Any other byte where a block should begin starts a bad frame, which is
// swallowed until the line has been quiet for the frame time-out and then answered with NAK.
#include <cstdint>
#include <string>

namespace quorvansim {

class TXmodemReceiver
{
public:
    enum class TState
    {
        Waiting, // no block taken yet
        Receiving,
        Done,
        Cancelled
    };

    // Block `block` (counted from 1 over the whole transfer) is refused with NAK `times` times (fault).
    void SetForcedNaks(uint32_t block, uint32_t times);

    // Takes one received byte; returns the byte to answer with, or 0 when nothing is answered yet.
    uint8_t Feed(uint8_t byte);
    // The line has been quiet for the frame time-out: a frame begun is dropped and answered with NAK (the
    // return value); 0 when no frame was begun.
    uint8_t Quiet();

    TState State() const { return m_State; }
    bool Started() const { return m_State != TState::Waiting; }
    bool InFrame() const { return m_FrameSize != 0 || m_Purging; }
    const std::string& Image() const { return m_Image; }
    uint32_t BlocksAccepted() const { return m_Expected - 1; }
    void Reset();

private:
    uint8_t EndOfFrame();

    TState m_State = TState::Waiting;
    std::string m_Frame; // STX, number, complement, data, checksum
    size_t m_FrameSize = 0;
    bool m_Purging = false;
    uint32_t m_Expected = 1;
    bool m_CanSeen = false;
    std::string m_Image;
    uint32_t m_ForcedBlock = 0;
    uint32_t m_ForcedLeft = 0;
};

} // namespace quorvansim
