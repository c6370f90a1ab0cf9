// The bill validator at 30, byte for byte against the MDB bill validator command set.
#include "tests/sim/sim_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::sim::test {
namespace {

// A started validator: reset reported, bills 0..3 enabled, escrow for bills 2 and 3.
struct Validator : SimFixture {
    Validator() {
        mdb({0x30});
        EXPECT_EQ(mdb({0x33}), WithChecksum({0x06})) << "validator was reset";
        EXPECT_EQ(mdb({0x34, 0x00, 0x0F, 0x00, 0x0C}), kAck);
    }
};

TEST(BillValidator, SetupStackerAndIdentification) {
    SimFixture sim;
    // Level 1, country 1978, scaling 100, 2 decimals, stacker 500, security 0, escrow, credits 5 10 20 50.
    EXPECT_EQ(sim.mdb({0x31}), WithChecksum({0x01, 0x19, 0x78, 0x00, 0x64, 0x02, 0x01, 0xF4, 0x00, 0x00, 0xFF,
                                             0x05, 0x0A, 0x14, 0x32}));
    EXPECT_EQ(sim.mdb({0x36}), WithChecksum({0x00, 0x00}));
    EXPECT_EQ(sim.mdb({0x32, 0xFF, 0xFF}), kAck);
    const Bytes id = sim.mdb({0x37, 0x00});
    ASSERT_EQ(id.size(), 30U);
    EXPECT_EQ(Bytes(id.begin(), id.begin() + 3), (Bytes{'T', 'L', 'V'}));
    EXPECT_TRUE(sim.mdb({0x37, 0x02}).empty()) << "level 2 identification from a level 1 validator";
}

TEST(BillValidator, BillsGoToEscrowOrStraightToTheStacker) {
    Validator sim;
    EXPECT_EQ(sim.run("bill 0"), "ok"); // no escrow for type 0: stacked at once
    EXPECT_EQ(sim.mdb({0x33}), WithChecksum({0x80}));
    EXPECT_EQ(sim.run("bill 2"), "ok");
    EXPECT_EQ(sim.mdb({0x33}), WithChecksum({0x92})) << "bill 2 in escrow";
    EXPECT_EQ(sim.run("bill 3"), "error: bill type 2 still waits in escrow");
    EXPECT_EQ(sim.mdb({0x35, 0x01}), kAck);
    EXPECT_EQ(sim.mdb({0x33}), WithChecksum({0x82})) << "stacked";
    EXPECT_EQ(sim.run("bill 3"), "ok");
    sim.mdb({0x33});
    EXPECT_EQ(sim.mdb({0x35, 0x00}), kAck);
    EXPECT_EQ(sim.mdb({0x33}), WithChecksum({0xA3})) << "returned";
    EXPECT_EQ(sim.mdb({0x35, 0x01}), kAck);
    EXPECT_EQ(sim.mdb({0x33}), WithChecksum({0x0A})) << "invalid escrow request";
    EXPECT_EQ(sim.mdb({0x36}), WithChecksum({0x00, 0x02}));
}

TEST(BillValidator, RejectsDisabledBillsAndReportsAFullStacker) {
    SimConfig config = SimConfig::Default();
    config.billValidator->stacked = 500;
    SimFixture sim{config};
    sim.mdb({0x33});
    EXPECT_EQ(sim.run("bill 1"), "ok");
    EXPECT_EQ(sim.mdb({0x33}), WithChecksum({0xC1})) << "disabled bill rejected";
    EXPECT_EQ(sim.mdb({0x36}), WithChecksum({0x81, 0xF4})) << "full flag and 500 bills";
    EXPECT_EQ(sim.run("bill 9"), "error: the bill validator has no bill type 9");
}

} // namespace
} // namespace tolvan::sim::test
