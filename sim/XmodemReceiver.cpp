#include "XmodemReceiver.h"

#include "SimProtocol.h"

using namespace SimProtocol;

namespace {
constexpr size_t HeaderSize = 3;
constexpr size_t BlockSize = 1024;
constexpr size_t FrameSize = HeaderSize + BlockSize + 1;
} // namespace

void TXmodemReceiver::SetForcedNaks(uint32_t block, uint32_t times)
{
    m_forcedBlock = block;
    m_forcedLeft = times;
}

void TXmodemReceiver::Reset()
{
    const uint32_t block = m_forcedBlock;
    const uint32_t left = m_forcedLeft;
    *this = TXmodemReceiver();
    SetForcedNaks(block, left);
}

uint8_t TXmodemReceiver::Feed(uint8_t byte)
{
    if (m_state == TState::Done || m_state == TState::Cancelled || m_purging)
        return 0;
    if (m_frameSize != 0) {
        m_frame.push_back(static_cast<char>(byte));
        return m_frame.size() < m_frameSize ? 0 : EndOfFrame();
    }
    // Between blocks: a block start, EOT after a block, or a double CAN.
    if (byte == Can) {
        if (m_canSeen)
            m_state = TState::Cancelled;
        m_canSeen = true;
        return 0;
    }
    m_canSeen = false;
    if (byte == Eot && m_state == TState::Receiving) {
        m_state = TState::Done;
        return Ack;
    }
    if (byte == Stx) {
        m_frameSize = FrameSize;
        m_frame.assign(1, static_cast<char>(byte));
        return 0;
    }
    m_purging = true;
    return 0;
}

uint8_t TXmodemReceiver::Quiet()
{
    if (!InFrame())
        return 0;
    m_frameSize = 0;
    m_purging = false;
    return Nak;
}

uint8_t TXmodemReceiver::EndOfFrame()
{
    const auto number = static_cast<uint8_t>(m_frame[1]);
    const auto complement = static_cast<uint8_t>(m_frame[2]);
    const std::string_view data = std::string_view(m_frame).substr(HeaderSize, BlockSize);
    uint8_t sum = 0;
    for (char c : data)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(c));
    const bool intact =
        static_cast<uint8_t>(number + complement) == 0xFF && sum == static_cast<uint8_t>(m_frame.back());
    m_frameSize = 0;
    if (!intact)
        return Nak;
    if (number == static_cast<uint8_t>(m_expected - 1) && m_expected > 1)
        return Ack; // our ACK was lost and the sender repeats the block
    if (number != static_cast<uint8_t>(m_expected))
        return Nak;
    if (m_expected == m_forcedBlock && m_forcedLeft > 0) {
        --m_forcedLeft;
        return Nak;
    }
    m_image.append(data);
    m_state = TState::Receiving;
    ++m_expected;
    return Ack;
}
