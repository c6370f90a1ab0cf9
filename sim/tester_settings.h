#pragma once

#include "platform/clock.h"
#include "sim/fault_plan.h"
#include "sim/link_timing.h"

#include <cstdint>

namespace tolvan::sim {

// The emulated Tester adapter itself.
struct TesterSettings {
    std::uint8_t firmwareMajor = 2; // above 2.6 the Tester acknowledges MDB answers itself
    std::uint8_t firmwareMinor = 7;
    std::uint8_t displayType = 0;  // 0: no display ("." to 90 00), else the number it answers
    std::uint8_t checkReply = '.'; // the answer to 85 0A and 94 xx: "." or "X"
    Timing timing = Timing::Fast;
    std::uint32_t seed = 1; // of the fault probabilities
    FaultMode faultMode = FaultMode::Single;
    platform::Milliseconds frameGap{50};   // a frame whose bytes pause longer is dropped
    platform::Milliseconds splitPause{50}; // between the two parts of a split answer
    platform::Milliseconds latePause{500}; // by which a late answer is held back
    // Monitor mode: how much faster than the bus the records are streamed (stress tests), and
    // which bus the Tester hears after 8E / 97 (ccTalk or JVI share those start commands).
    int monitorRate = 1;
    bool monitorSerialIsJvi = false;
};

} // namespace tolvan::sim
