#include "cctalk/buffered_events.h"

#include <algorithm>

namespace tolvan::cctalk {

BufferedEvents DecodeBufferedEvents(std::span<const std::uint8_t> data, int& rememberedCounter) {
    BufferedEvents out;
    if (data.size() != 1 + 2 * kEventPairs) {
        return out;
    }
    const int counter = data[0];
    if (counter == 0) {
        out.reset = true;
        rememberedCounter = 0;
        return out;
    }
    if (counter == rememberedCounter) {
        return out;
    }
    out.newEvents =
        counter > rememberedCounter ? counter - rememberedCounter : counter - rememberedCounter + 255;
    rememberedCounter = counter;
    for (int i = std::min(out.newEvents, kEventPairs) - 1; i >= 0; --i) {
        const std::size_t at = 1 + 2 * static_cast<std::size_t>(i);
        out.events.push_back({data[at], data[at + 1]});
    }
    return out;
}

BufferedEvents DecodeBufferedEvents(std::span<const std::uint8_t> data, EventCounter& counter) {
    if (!counter.known && data.size() == 1 + 2 * kEventPairs) {
        counter.known = true;
        counter.remembered = data[0];
        return {data[0] == 0, 0, {}};
    }
    return DecodeBufferedEvents(data, counter.remembered);
}

} // namespace tolvan::cctalk
