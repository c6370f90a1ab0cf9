#pragma once

#include "platform/byte_link.h"
#include "sim/irda_peer.h"

namespace tolvan::sim {

// The emulated IrDA controller as a link backend inside the program's process. Its answers are
// ready at once; a read that finds nothing waits its whole time-out on the clock.
class IrdaPeerLink final : public platform::ByteLink {
public:
    IrdaPeerLink(IrdaPeer& peer, platform::Clock& clock) : peer_(peer), clock_(clock) {}

    long write(std::span<const std::uint8_t> bytes, platform::Milliseconds timeout) override;
    long read(std::span<std::uint8_t> buffer, platform::Milliseconds total,
              platform::Milliseconds interval) override;
    void purgeInput() override { peer_.discardReady(); }

private:
    IrdaPeer& peer_;
    platform::Clock& clock_;
};

} // namespace tolvan::sim
