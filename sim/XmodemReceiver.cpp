/*
 * Feed takes the line's bytes one at a time. Between blocks it waits for STX, EOT or a double CAN;
 * after STX it collects a frame of fixed size and hands it to EndOfFrame, which checks it and
 * appends its data to the image. Any other byte between blocks sets the purge flag, which drops
 * every later byte until Quiet answers NAK. Reset clears all state but keeps the forced-NAK
 * settings.
 */
#include "sim/XmodemReceiver.h"

#include "sim/SimProtocol.h"

namespace quorvansim {

using namespace SimProtocol;

namespace {
constexpr size_t HeaderSize = 3;
constexpr size_t BlockSize = 1024;
// STX, number, complement, 1024 data bytes and the checksum: 1028 bytes in all.
constexpr size_t FrameSize = HeaderSize + BlockSize + 1;
} // namespace

void TXmodemReceiver::SetForcedNaks(uint32_t block, uint32_t times)
{
    m_ForcedBlock = block;
    m_ForcedLeft = times;
}

void TXmodemReceiver::Reset()
{
    // Saved first, because the default object assigned next would zero them.
    const uint32_t block = m_ForcedBlock;
    const uint32_t left = m_ForcedLeft;
    *this = TXmodemReceiver();
    SetForcedNaks(block, left);
}

uint8_t TXmodemReceiver::Feed(uint8_t byte)
{
    if (m_State == TState::Done || m_State == TState::Cancelled || m_Purging)
        return 0;
    if (m_FrameSize != 0) {
        m_Frame.push_back(static_cast<char>(byte));
        return m_Frame.size() < m_FrameSize ? 0 : EndOfFrame();
    }
    // Between blocks: a block start, EOT after a block, or a double CAN.
    if (byte == Can) {
        // Only two CANs in a row cancel; any other byte clears the flag just below.
        if (m_CanSeen)
            m_State = TState::Cancelled;
        m_CanSeen = true;
        return 0;
    }
    m_CanSeen = false;
    // EOT before any block is accepted (state Waiting) is not taken as an end: it falls through to
    // purging.
    if (byte == Eot && m_State == TState::Receiving) {
        m_State = TState::Done;
        return Ack;
    }
    if (byte == Stx) {
        m_FrameSize = FrameSize;
        m_Frame.assign(1, static_cast<char>(byte));
        return 0;
    }
    m_Purging = true;
    return 0;
}

uint8_t TXmodemReceiver::Quiet()
{
    if (!InFrame())
        return 0;
    m_FrameSize = 0;
    m_Purging = false;
    return Nak;
}

uint8_t TXmodemReceiver::EndOfFrame()
{
    const auto number = static_cast<uint8_t>(m_Frame[1]);
    const auto complement = static_cast<uint8_t>(m_Frame[2]);
    const std::string_view data = std::string_view(m_Frame).substr(HeaderSize, BlockSize);
    uint8_t sum = 0;
    for (char c : data)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
    // Block 1 carries complement 0xFE, and 1 + 0xFE = 0xFF; the checksum is the low byte of the
    // sum of the 1024 data bytes.
    const bool intact =
        static_cast<uint8_t>(number + complement) == 0xFF && sum == static_cast<uint8_t>(m_Frame.back());
    m_FrameSize = 0;
    if (!intact)
        return Nak;
    // With m_Expected at 5, a good copy of block 4 is acknowledged again but not appended; the
    // m_Expected > 1 test keeps number 0 from matching before any block is taken.
    if (number == static_cast<uint8_t>(m_Expected - 1) && m_Expected > 1)
        return Ack; // our ACK was lost and the sender repeats the block
    // Numbers are compared as bytes, so block 257 of the transfer arrives as number 1.
    if (number != static_cast<uint8_t>(m_Expected))
        return Nak;
    // A forced refusal only hits a frame that would otherwise be taken, and each refusal uses up
    // one.
    if (m_Expected == m_ForcedBlock && m_ForcedLeft > 0) {
        --m_ForcedLeft;
        return Nak;
    }
    m_Image.append(data);
    m_State = TState::Receiving;
    ++m_Expected;
    return Ack;
}

} // namespace quorvansim
