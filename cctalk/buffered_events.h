#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tolvan::cctalk {

// One pair of the event buffer: result A above 0 is coin A accepted to sorter path B; result A 0
// is an error event with code B.
struct BufferedEvent {
    int resultA = 0;
    int resultB = 0;
    [[nodiscard]] bool credit() const { return resultA > 0; }
};

inline constexpr int kEventPairs = 5;

// The new events of one answer to header 229.
struct BufferedEvents {
    bool reset = false;                // event counter 0: the validator started afresh
    int newEvents = 0;                 // by the counter; more than five means events were lost
    std::vector<BufferedEvent> events; // the new pairs the answer holds, oldest first

    [[nodiscard]] bool lost() const { return newEvents > kEventPairs; }
    [[nodiscard]] int lostEvents() const { return lost() ? newEvents - kEventPairs : 0; }
};

// Decodes the 11 data bytes of header 229 (event counter, five pairs newest first) against the
// counter remembered from the last answer, which it updates. The counter runs 1..255 and skips 0
// when it wraps. Any other length gives no events and leaves the counter alone.
[[nodiscard]] BufferedEvents DecodeBufferedEvents(std::span<const std::uint8_t> data, int& rememberedCounter);

// The host's memory of the event counter over one session. A new session does not know it: the
// events its first answer shows were booked by an earlier session, so that answer is only the
// baseline. After an acknowledged Reset the counter is known to start again from 0.
struct EventCounter {
    int remembered = 0;
    bool known = false;

    void newSession() { known = false; }
    void validatorReset() {
        remembered = 0;
        known = true;
    }
};

// As above; the first answer of a session books nothing, unless its counter 0 shows a reset.
[[nodiscard]] BufferedEvents DecodeBufferedEvents(std::span<const std::uint8_t> data, EventCounter& counter);

} // namespace tolvan::cctalk
