// The PC's byte stream into the virtual Tester: frame parser, Tester commands and every device.
// Input: chunks of [pause byte][length byte][bytes...]; the pause advances the fake clock.
#include "platform/fake_clock.h"
#include "sim/virtual_tester.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvan;
    platform::FakeClock clock;
    sim::SimConfig config = sim::SimConfig::Default();
    config.k7 = sim::K7Settings{};
    config.tester.firmwareMinor = static_cast<std::uint8_t>(size % 2 == 0 ? 6 : 7);
    sim::VirtualTester tester(clock, config);
    (void)tester.execute("coin 1");
    (void)tester.execute("card 2.50");
    (void)tester.execute("fault split prob 0.1");
    const std::span<const std::uint8_t> input(data, size);
    std::size_t at = 0;
    std::uint8_t out[256];
    while (at + 2 <= input.size()) {
        clock.advance(platform::Milliseconds{input[at]});
        const std::size_t n = std::min<std::size_t>(input[at + 1], input.size() - at - 2);
        tester.receive(input.subspan(at + 2, n));
        at += 2 + n;
        while (tester.takeReady(out) > 0) {
        }
    }
    return 0;
}
