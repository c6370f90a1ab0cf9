// Session starts against the real tester-sim on a pseudo-terminal.
#include "mdb/sessions.h"
#include "platform/real_clock.h"
#include "tests/sim/tester_sim_process.h"

#include <gtest/gtest.h>

namespace tolvan::mdb {
namespace {

TEST(SessionEndToEnd, ATesterLeftStreamingByAKilledRecorderAnswersTheNextSession) {
    sim::test::TesterSimProcess sim({});
    const std::string path = sim.line();
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0U) << path;
    {
        // A recorder starts the MDB monitor and dies without its monitor off.
        sim::test::SerialEnd recorder(path);
        ASSERT_TRUE(recorder.open());
        EXPECT_FALSE(recorder.exchange({0x01, 0x92}, 30).empty()) << "the stream flows";
    }
    platform::RealClock clock;
    Bus bus;
    bus.link.clock = &clock;
    bus.link.debugFlags = 0x8000;
    bus.link.ports[0] = path;
    bus.settings.Comport = "COM1";
    EXPECT_EQ(OpenChangerSession(bus, 1), 0);
    EXPECT_EQ(bus.changer.ChangerCountry, 1978);
}

} // namespace
} // namespace tolvan::mdb
