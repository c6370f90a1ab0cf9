// The virtual Tester as a link backend on a fake clock.
#include "sim/in_process_link.h"
#include "tests/sim/sim_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::sim::test {
namespace {

using platform::Milliseconds;

TEST(InProcessLink, ReadsTheAnswerAndTimesOutOnVirtualTime) {
    SimFixture sim;
    InProcessLink link{sim.tester};
    const Bytes check{0x02, 0x85, 0x0A};
    EXPECT_EQ(link.write(check, Milliseconds{100}), 3);
    Bytes buf(2);
    const auto start = sim.clock.now();
    EXPECT_EQ(link.read(buf, Milliseconds{120}, Milliseconds{20}), 1);
    EXPECT_EQ(buf[0], '.');
    EXPECT_EQ(sim.clock.now(), start) << "a ready answer costs no time";
    EXPECT_EQ(link.read(buf, Milliseconds{120}, Milliseconds{20}), 0);
    EXPECT_EQ(sim.clock.now() - start, Milliseconds{120});
}

TEST(InProcessLink, WaitsForTheRestOfASplitAnswerOnlyWithinTheInterval) {
    SimFixture sim;
    InProcessLink link{sim.tester};
    EXPECT_EQ(sim.run("fault split next 2"), "ok");
    const Bytes poll{0x02, 0x88, 0x0B};
    Bytes buf(4);
    link.write(poll, Milliseconds{100});
    EXPECT_EQ(link.read(buf, Milliseconds{500}, Milliseconds{60}), 4)
        << "the pause is shorter than the interval";
    EXPECT_EQ(buf, (Bytes{0x00, 0x0B, 0x01, 0x0B}));
    sim.clock.advance(Milliseconds{1000});
    link.write(poll, Milliseconds{100}); // now a lone ACK, split inside its pair
    const auto start = sim.clock.now();
    EXPECT_EQ(link.read(buf, Milliseconds{500}, Milliseconds{20}), 1);
    EXPECT_EQ(sim.clock.now(), start);
    EXPECT_EQ(link.read(buf, Milliseconds{500}, Milliseconds{20}), 1) << "the single ACK pair, second half";
    EXPECT_EQ(sim.clock.now() - start, Milliseconds{50});
}

TEST(InProcessLink, PurgeDropsWhatIsReadyOnly) {
    SimConfig config = SimConfig::Default();
    config.tester.timing = Timing::Real;
    SimFixture sim{config};
    InProcessLink link{sim.tester};
    link.write(Bytes{0x02, 0x85, 0x0A}, Milliseconds{100});
    sim.clock.advance(Milliseconds{5});
    link.write(Bytes{0x02, 0x90, 0x01}, Milliseconds{100});
    link.purgeInput();
    Bytes buf(4);
    EXPECT_EQ(link.read(buf, Milliseconds{100}, Milliseconds{20}), 2);
    EXPECT_EQ(buf[0], 0x02);
}

} // namespace
} // namespace tolvan::sim::test
