#include "sim/irda_peer_link.h"

namespace tolvan::sim {

long IrdaPeerLink::write(std::span<const std::uint8_t> bytes, platform::Milliseconds /*timeout*/) {
    peer_.receive(bytes);
    return static_cast<long>(bytes.size());
}

long IrdaPeerLink::read(std::span<std::uint8_t> buffer, platform::Milliseconds total,
                        platform::Milliseconds interval) {
    const std::size_t got = peer_.takeReady(buffer);
    // A short answer leaves the line quiet: the read ends after the interval, or the whole time-out.
    if (got < buffer.size()) {
        clock_.sleep(got == 0 ? total : interval);
    }
    return static_cast<long>(got);
}

} // namespace tolvan::sim
