#pragma once

#include "platform/byte_link.h"
#include "sim/virtual_tester.h"

namespace tolvan::sim {

// The virtual Tester as a link backend inside the program's own process. Waits go through the
// tester's clock: with a fake clock a read that finds nothing advances time by its time-out.
class InProcessLink final : public platform::ByteLink {
public:
    explicit InProcessLink(VirtualTester& tester) : tester_(tester) {}

    long write(std::span<const std::uint8_t> bytes, platform::Milliseconds timeout) override;
    long read(std::span<std::uint8_t> buffer, platform::Milliseconds total,
              platform::Milliseconds interval) override;
    void purgeInput() override { tester_.discardReady(); }

private:
    VirtualTester& tester_;
};

} // namespace tolvan::sim
