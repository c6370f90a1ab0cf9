#include "sim/in_process_link.h"

namespace tolvan::sim {

long InProcessLink::write(std::span<const std::uint8_t> bytes, platform::Milliseconds /*timeout*/) {
    tester_.receive(bytes);
    return static_cast<long>(bytes.size());
}

long InProcessLink::read(std::span<std::uint8_t> buffer, platform::Milliseconds total,
                         platform::Milliseconds interval) {
    platform::Clock& clock = tester_.clock();
    const auto deadline = clock.now() + total;
    std::size_t got = 0;
    while (true) {
        got += tester_.takeReady(buffer.subspan(got));
        if (got == buffer.size()) {
            return static_cast<long>(got);
        }
        const auto now = clock.now();
        const auto next = tester_.nextReadyAt();
        if (got > 0) {
            // More of the answer follows within the quiet interval: wait for it, else done.
            if (next && *next - now <= interval && *next <= deadline) {
                clock.sleep(*next - now);
                continue;
            }
            return static_cast<long>(got);
        }
        if (!next || *next > deadline) {
            if (deadline > now) {
                clock.sleep(deadline - now);
            }
            return 0;
        }
        clock.sleep(*next - now);
    }
}

} // namespace tolvan::sim
