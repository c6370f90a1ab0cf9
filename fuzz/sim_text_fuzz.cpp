// Text from outside into the virtual Tester: the device file, scenario lines and control commands.
#include "platform/fake_clock.h"
#include "sim/scenario.h"
#include "sim/sim_config_file.h"
#include "sim/virtual_tester.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvan;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const sim::SimConfigLoad load = sim::ParseSimConfig(text);
    platform::FakeClock clock;
    sim::VirtualTester tester(clock, load.config.value_or(sim::SimConfig::Default()));
    sim::Scenario scenario = sim::Scenario::Parse(text);
    (void)scenario.runDue(tester, platform::Milliseconds{1000000000});
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        (void)tester.execute(text.substr(start, end - start));
        start = end + 1;
    }
    const std::uint8_t poll[] = {0x02, 0x88, 0x0B, 0x02, 0x88, 0x33, 0x02, 0x88, 0x12};
    tester.receive(poll);
    (void)tester.ledgerJson();
    return 0;
}
