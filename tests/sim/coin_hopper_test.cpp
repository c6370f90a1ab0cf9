// The coin hopper at 58 feeding the changer, and the changer's production faults.
#include "sim/coin_changer.h"
#include "sim/sim_config_file.h"
#include "tests/sim/sim_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::sim::test {
namespace {

// A started changer with every coin enabled and a started hopper holding the given coins.
struct HopperBus : SimFixture {
    explicit HopperBus(std::vector<int> coins, SimConfig config = SimConfig::Default())
        : SimFixture(WithHopper(std::move(config), std::move(coins))) {
        mdb({0x08});
        mdb({0x0B});
        ack();
        EXPECT_EQ(mdb({0x0C, 0x00, 0x3F, 0x00, 0x1E}), kAck);
        EXPECT_EQ(mdb({0x58}), kAck);
        EXPECT_EQ(mdb({0x5B}), WithChecksum({0x0B}));
        ack();
    }
    static SimConfig WithHopper(SimConfig config, std::vector<int> coins) {
        config.hopper = HopperSettings{std::move(coins)};
        return config;
    }
    // One coin asked for; what the hopper's next POLL says.
    Bytes feedOne() {
        EXPECT_EQ(mdb({0x5D, 0x00, 0x00, 0x00, 0x01}), kAck);
        Bytes answer = mdb({0x5B});
        ack();
        return answer;
    }
    Bytes changerPoll() {
        Bytes answer = mdb({0x0B});
        ack();
        return answer;
    }
};

TEST(CoinHopper, FeedsItsCoinsOneByOneIntoTheChangerThenReportsEmpty) {
    HopperBus sim({1, 4});
    EXPECT_EQ(sim.mdb({0x5A}), WithChecksum({0x00, 0x02}));
    EXPECT_EQ(sim.feedOne(), WithChecksum({0xA0, 0x01}));
    EXPECT_EQ(sim.changerPoll(), WithChecksum({0x51, 21})); // 0.10 into its tube
    EXPECT_EQ(sim.mdb({0x5B}), kAck) << "a coin is reported once";
    EXPECT_EQ(sim.feedOne(), WithChecksum({0xA0, 0x01}));
    EXPECT_EQ(sim.changerPoll(), WithChecksum({0x54, 21})); // 1.00 into its tube
    EXPECT_EQ(sim.feedOne(), WithChecksum({0xA0, 0x00}));
    EXPECT_EQ(sim.changerPoll(), kAck);

    const Ledger ledger = sim.tester.ledger();
    EXPECT_EQ(ledger.hopperCoins(), 2);
    EXPECT_DOUBLE_EQ(ledger.hopperValue(), 1.10);
    EXPECT_DOUBLE_EQ(ledger.coinsInValue(), ledger.hopperValue());
    EXPECT_EQ(ledger.coins(1).tube, 1);
    EXPECT_EQ(ledger.coins(4).tube, 1);
    EXPECT_NE(sim.tester.ledgerJson().find(R"("hopper": {"coins": 2, "value": 1.10})"), std::string::npos)
        << sim.tester.ledgerJson();
}

TEST(CoinHopper, ComesFromTheDeviceFile) {
    const SimConfigLoad load = ParseSimConfig("[hopper]\nenabled = yes\ncoins = 2, 3\n"
                                              "[changer]\nfault_short_payout = yes\n");
    ASSERT_TRUE(load.problems.empty());
    ASSERT_TRUE(load.config->hopper);
    EXPECT_FALSE(load.config->changer->faultShortPayoutTruthful);
    EXPECT_TRUE(ParseSimConfig("[changer]\nfault_short_payout_truthful = yes\n")
                    .config->changer->faultShortPayoutTruthful);
    EXPECT_EQ(load.config->hopper->coins, (std::vector<int>{2, 3}));
    EXPECT_TRUE(load.config->changer->faultShortPayout);
    EXPECT_FALSE(ParseSimConfig("").config->hopper);
}

TEST(FaultyChanger, CoinTubedOnlyOnPaperLandsInTheCashBox) {
    SimConfig config = SimConfig::Default();
    config.changer->faultCoinToCashbox = true;
    HopperBus sim({2}, config);
    EXPECT_EQ(sim.feedOne(), WithChecksum({0xA0, 0x01}));
    EXPECT_EQ(sim.changerPoll(), WithChecksum({0x52, 20})) << "reported as tubed, count unchanged";
    EXPECT_EQ(sim.tester.ledger().coins(2).cashbox, 1);
    EXPECT_EQ(sim.tester.ledger().coins(2).tube, 0);
}

TEST(FaultyChanger, ShortPayoutKeepsTheLastCoin) {
    SimConfig config = SimConfig::Default();
    config.changer->faultShortPayout = true;
    HopperBus sim({}, config);
    EXPECT_EQ(sim.mdb({0x0D, 0x32}), kAck); // 3 coins of type 2
    sim.clock.advance(platform::Milliseconds{1000});
    EXPECT_EQ(sim.tester.ledger().coins(2).paid, 2);
    EXPECT_EQ(sim.mdb({0x0A})[4], 18);
}

TEST(FaultyChanger, AShortAlternativePayoutIsOverReportedOrTruthfullyReported) {
    // 0.30 as 0.20 and 0.10; the 0.10 stays in its tube either way.
    for (const bool truthful : {false, true}) {
        SCOPED_TRACE(truthful ? "truthful" : "over-reported");
        SimConfig config = SimConfig::Default();
        (truthful ? config.changer->faultShortPayoutTruthful : config.changer->faultShortPayout) = true;
        HopperBus sim({}, config);
        EXPECT_EQ(sim.mdb({0x0F, 0x02, 6}), kAck);
        sim.clock.advance(platform::Milliseconds{1000});
        const Bytes status = sim.mdb({0x0F, 0x03});
        ASSERT_EQ(status.size(), 17U);
        EXPECT_EQ(status[2], 1) << "the 0.20";
        EXPECT_EQ(status[1], truthful ? 0 : 1) << "the 0.10";
        EXPECT_EQ(sim.tester.ledger().coins(1).paid, 0);
        EXPECT_EQ(sim.tester.ledger().coins(2).paid, 1);
        EXPECT_EQ(sim.mdb({0x0A})[3], 20) << "the 0.10 tube keeps its coin";
    }
}

TEST(FaultyChanger, LyingTubeSensorShowsInTheStatusRecord) {
    for (const bool fault : {false, true}) {
        ChangerSettings settings = ChangerSettings::Default();
        settings.model = "KAP-TO V30";
        settings.faultTubeSensor = fault;
        Ledger ledger;
        CoinChanger changer(settings, ledger);
        const auto status = changer.tables().record(MakerTables::Record::Status);
        ASSERT_GE(status.size(), 8U);
        EXPECT_EQ(status[6] != 0, fault) << "D7, fault " << fault;
    }
}

} // namespace
} // namespace tolvan::sim::test
