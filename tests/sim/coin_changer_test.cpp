// The coin changer at 08, byte for byte against the MDB changer command set.
#include "tests/sim/sim_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::sim::test {
namespace {

using platform::Milliseconds;

// A started changer: reset reported, all coins enabled, manual dispense for the tube coins.
struct Changer : SimFixture {
    explicit Changer(SimConfig config = SimConfig::Default()) : SimFixture(std::move(config)) {
        mdb({0x08});
        mdb({0x0B});
        EXPECT_EQ(mdb({0x0C, 0x00, 0x3F, 0x00, 0x1E}), kAck);
    }
};

Bytes TubeCounts(std::initializer_list<std::pair<int, std::uint8_t>> set) {
    Bytes counts(16, 0);
    for (const auto& [type, count] : set) {
        counts[static_cast<std::size_t>(type)] = count;
    }
    return counts;
}

Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(CoinChanger, ReportsChangerWasResetOnceAfterReset) {
    SimFixture sim;
    EXPECT_EQ(sim.mdb({0x08}), kAck);
    EXPECT_EQ(sim.mdb({0x0B}), WithChecksum({0x0B}));
    EXPECT_EQ(sim.mdb({0x0B}), kAck);
    EXPECT_EQ(sim.mdb({0x08}), kAck);
    EXPECT_EQ(sim.mdb({0x0B}), WithChecksum({0x0B}));
}

TEST(CoinChanger, SetupAndTubeStatusDescribeTheDefaultCoins) {
    SimFixture sim;
    // Level 3, country 1978, scaling 5, 2 decimals, types 1..4 to tubes, credits 1 2 4 10 20 40.
    EXPECT_EQ(sim.mdb({0x09}),
              WithChecksum({0x03, 0x19, 0x78, 0x05, 0x02, 0x00, 0x1E, 0x01, 0x02, 0x04, 0x0A, 0x14, 0x28}));
    EXPECT_EQ(sim.mdb({0x0A}),
              WithChecksum(Cat({0x00, 0x00}, TubeCounts({{1, 20}, {2, 20}, {3, 20}, {4, 20}}))));
}

TEST(CoinChanger, TubeFullFlagFollowsTheCapacity) {
    SimConfig config = SimConfig::Default();
    config.changer->coins[2].count = 80;  // capacity 80
    config.changer->coins[4].count = 200; // capacity 60
    SimFixture sim{config};
    EXPECT_EQ(sim.mdb({0x0A}),
              WithChecksum(Cat({0x00, 0x14}, TubeCounts({{1, 20}, {2, 80}, {3, 20}, {4, 200}}))));
}

TEST(CoinChanger, ReportsDepositedCoinsWithRouteAndTubeCount) {
    Changer sim;
    EXPECT_EQ(sim.run("coin 1"), "ok");         // to its tube, now 21 coins
    EXPECT_EQ(sim.run("coin 0"), "ok");         // no tube: cash box
    EXPECT_EQ(sim.run("coin 2 cashbox"), "ok"); // sorted to the cash box on purpose
    EXPECT_EQ(sim.run("coin 3 reject"), "ok");
    EXPECT_EQ(sim.mdb({0x0B}), WithChecksum({0x51, 0x15, 0x40, 0x00, 0x42, 0x14, 0x73, 0x14}));
    EXPECT_EQ(sim.mdb({0x0B}), kAck);
}

TEST(CoinChanger, RejectsCoinsOfDisabledTypes) {
    SimFixture sim; // no COIN TYPE after power-up: every coin type disabled
    sim.mdb({0x0B});
    EXPECT_EQ(sim.run("coin 1"), "ok");
    EXPECT_EQ(sim.mdb({0x0B}), WithChecksum({0x71, 0x14}));
    EXPECT_EQ(sim.mdb({0x0A})[3], 0x14) << "the tube did not take the coin";
}

TEST(CoinChanger, DispenseEmptiesTheTubeAndReportsPayoutBusyMeanwhile) {
    Changer sim;
    EXPECT_EQ(sim.mdb({0x0D, 0x32}), kAck); // 3 coins of type 2
    EXPECT_EQ(sim.mdb({0x0B}), WithChecksum({0x02}));
    sim.clock.advance(Milliseconds{150}); // 50 ms a coin
    EXPECT_EQ(sim.mdb({0x0B}), kAck);
    EXPECT_EQ(sim.mdb({0x0A})[4], 17);
    // More than the tube holds: the changer pays what it has.
    EXPECT_EQ(sim.mdb({0x0D, 0xF1}), kAck);
    sim.clock.advance(Milliseconds{1000});
    EXPECT_EQ(sim.mdb({0x0A})[3], 5);
}

TEST(CoinChanger, AlternativePayoutWithPayoutStatusAndValuePoll) {
    Changer sim;
    EXPECT_EQ(sim.mdb({0x0F, 0x02, 0x0E}), kAck); // 14 units = 0.70: one 0.50 and one 0.20
    EXPECT_EQ(sim.mdb({0x0F, 0x03}), kAck) << "busy: ACK only";
    EXPECT_EQ(sim.mdb({0x0F, 0x04}), WithChecksum({0x00}));
    sim.clock.advance(Milliseconds{50});
    EXPECT_EQ(sim.mdb({0x0F, 0x04}), WithChecksum({0x0A})) << "the 0.50 coin is out";
    sim.clock.advance(Milliseconds{50});
    EXPECT_EQ(sim.mdb({0x0F, 0x04}), kAck) << "payout complete";
    Bytes paid(16, 0);
    paid[2] = 1;
    paid[3] = 1;
    EXPECT_EQ(sim.mdb({0x0F, 0x03}), WithChecksum(paid));
    EXPECT_EQ(sim.mdb({0x0F, 0x03}), WithChecksum(Bytes(16, 0))) << "cleared once acknowledged";
}

TEST(CoinChanger, ExpansionAnswersIdentificationDiagnosticAndTubeStatus) {
    SimFixture sim;
    Bytes id{'T', 'L', 'V'};
    for (const char c : std::string("SIM000000001SIM CHANGER ")) {
        id.push_back(static_cast<std::uint8_t>(c));
    }
    id.insert(id.end(), {0x01, 0x00, 0x00, 0x00, 0x00, 0x07});
    EXPECT_EQ(sim.mdb({0x0F, 0x00}), WithChecksum(id));
    EXPECT_EQ(sim.mdb({0x0F, 0x01, 0x00, 0x00, 0x00, 0x07}), kAck);
    EXPECT_EQ(sim.mdb({0x0F, 0x05}), WithChecksum({0x03, 0x00}));
    Bytes tubes = TubeCounts({{1, 20}, {2, 20}, {3, 20}, {4, 20}});
    const Bytes capacities = TubeCounts({{1, 80}, {2, 80}, {3, 80}, {4, 60}});
    tubes.insert(tubes.end(), capacities.begin(), capacities.end());
    EXPECT_EQ(sim.mdb({0x0F, 0xFF, 0x15}), WithChecksum(tubes));
}

TEST(CoinChanger, LevelTwoIgnoresExpansionCommands) {
    SimConfig config = SimConfig::Default();
    config.changer->level = 2;
    SimFixture sim{config};
    EXPECT_EQ(sim.mdb({0x09})[0], 0x02);
    EXPECT_TRUE(sim.mdb({0x0F, 0x00}).empty());
    EXPECT_TRUE(sim.mdb({0x0F, 0x02, 0x05}).empty());
}

TEST(CoinChanger, ManualDispenseFillAndEscrowLeverAreReportedAndCounted) {
    Changer sim;
    EXPECT_EQ(sim.run("dispense 3 2"), "ok");
    EXPECT_EQ(sim.run("escrow"), "ok");
    EXPECT_EQ(sim.mdb({0x0B}), WithChecksum({0xA3, 0x12, 0x01})); // 2 coins of type 3 out, 18 left
    EXPECT_EQ(sim.run("fill 1 5"), "ok");
    Bytes filled(16, 0);
    filled[1] = 5;
    EXPECT_EQ(sim.mdb({0x0F, 0x06}), WithChecksum(filled));
    Bytes dispensed(16, 0);
    dispensed[3] = 2;
    EXPECT_EQ(sim.mdb({0x0F, 0x07}), WithChecksum(dispensed));
    EXPECT_EQ(sim.mdb({0x0F, 0x07}), WithChecksum(Bytes(16, 0)));
    EXPECT_EQ(sim.mdb({0x0A})[3], 25);
}

TEST(CoinChanger, ManualDispenseNeedsTheVmcsPermission) {
    SimFixture sim;
    EXPECT_EQ(sim.run("dispense 3 1"), "error: manual dispense of coin type 3 is disabled by the VMC");
    EXPECT_EQ(sim.run("dispense 0 1"), "error: coin type 0 has no tube");
}

TEST(CoinChanger, IgnoresMessagesOfTheWrongLength) {
    Changer sim;
    EXPECT_TRUE(sim.mdb({0x0C, 0xFF}).empty());
    EXPECT_TRUE(sim.mdb({0x0D}).empty());
    EXPECT_TRUE(sim.mdb({0x0E}).empty()); // no such command
}

} // namespace
} // namespace tolvan::sim::test
