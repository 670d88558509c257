#pragma once
// Every protocol duration of the link. The defaults are the device's real timings; tests shorten them.
#include <chrono>
#include <cstdint>

namespace vexa {

struct TLinkTiming
{
    using ms = std::chrono::milliseconds;

    ms ReadTimeout{15000}; // silence after which the user is asked
    ms WriteTimeout{200};  // a write gives up after this long without progress
    ms RequestDelay{50};   // after taking a request, before sending it
    ms RateSettle{100};    // around every rate change and in the rate search
    ms FlushBudget{100};   // the input flush gives up on a line that keeps sending after this long
    ms LoaderAnswerDelay{
        2000};               // before reading the loader's question, and before looking for a waiting loader
    ms RestartStep{250};     // one progress step of the restart wait (four per second)
    int RestartSeconds = 25; // the device's restart after a reset or an upload
    uint32_t SearchBitBudget = 240000; // rate search wait W = SearchBitBudget / rate + SearchExtra
    ms SearchExtra{200};

    ms SearchWait(uint32_t rate) const { return ms(SearchBitBudget / rate) + SearchExtra; }
};

} // namespace vexa
