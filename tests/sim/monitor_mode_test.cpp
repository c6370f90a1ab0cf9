// Monitor mode: after a start command the Tester streams three bytes per bus byte until 91.
#include "sim_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::sim {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using test::SimFixture;

TEST(MonitorMode, MdbStreamsTheControllersExchangesUntilMonitorOff) {
    SimFixture sim;
    EXPECT_TRUE(sim.raw({0x01, 0x92}).empty());
    sim.clock.advance(1s);
    const Bytes stream = sim.ready();
    ASSERT_GE(stream.size(), 30U);
    ASSERT_EQ(stream.size() % 3, 0U);
    // RESET: the address byte with its ninth bit, then its checksum, then the changer's ACK.
    EXPECT_EQ(stream[0] & 0x50, 0x10);
    EXPECT_EQ(stream[2], 0x08);
    EXPECT_EQ(stream[3] & 0x50, 0x00);
    EXPECT_EQ(stream[5], 0x08);
    EXPECT_EQ(stream[6] & 0x50, 0x50);
    EXPECT_EQ(stream[8], 0x00);
    EXPECT_EQ(stream[0] & 0x20, 0x20) << "100 ms before the first byte counts in coarse units";

    EXPECT_EQ(sim.raw({0x01, 0x91}), Bytes{'.'});
    sim.clock.advance(1s);
    EXPECT_TRUE(sim.ready().empty()) << "nothing after monitor off";
    EXPECT_EQ(sim.raw({0x02, 0x91, 0x00}), Bytes{'.'});
    EXPECT_EQ(sim.raw({0x02, 0x91, 0x01}), Bytes{'.'});
    EXPECT_EQ(sim.raw({0x01, 0x80}), Bytes{'.'});
}

TEST(MonitorMode, RateMultipliesTheStream) {
    auto countIn = [](int rate) {
        SimConfig config = SimConfig::Default();
        config.tester.monitorRate = rate;
        SimFixture sim(config);
        (void)sim.raw({0x01, 0x98});
        sim.clock.advance(1s);
        std::size_t bytes = 0;
        for (std::size_t n = sim.ready().size(); n > 0; n = sim.ready().size()) {
            bytes += n;
        }
        return bytes / 3;
    };
    const std::size_t normal = countIn(1);
    EXPECT_GT(normal, 50U);
    EXPECT_GT(countIn(100), normal * 50);
}

TEST(MonitorMode, EncodesGapsInFineOrCoarseTicks) {
    EXPECT_EQ(EncodeMonitorRecord(1146us, false, true, 0x0B), (MonitorRecordBytes{0x10, 143, 0x0B}));
    EXPECT_EQ(EncodeMonitorRecord(32760us, true, false, 0x01), (MonitorRecordBytes{0x4F, 0xFF, 0x01}));
    EXPECT_EQ(EncodeMonitorRecord(100000us, false, false, 0x00), (MonitorRecordBytes{0x20, 12, 0x00}));
}

} // namespace
} // namespace tolvan::sim
