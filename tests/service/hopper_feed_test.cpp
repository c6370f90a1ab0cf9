// The coin hopper at 58 feeding the changer, as the end test drives it.
#include "mdb/changer_commands.h"
#include "mdb/hopper_commands.h"
#include "mdb/poll_events.h"
#include "mdb/sessions.h"
#include "tests/service/sim_bus.h"

#include <gtest/gtest.h>

namespace tolvan::mdb {
namespace {

sim::SimConfig WithHopper(std::vector<int> coins) {
    sim::SimConfig config = test::WithModel("KAP-TO V30");
    config.hopper = sim::HopperSettings{std::move(coins)};
    return config;
}

TEST(HopperFeed, EachCoinLetGoReachesTheChangerThenTheHopperRunsDry) {
    test::SimBus sim{WithHopper({1, 3, 4})};
    ASSERT_EQ(OpenChangerSession(sim.bus, 1), 0);
    ASSERT_EQ(HopperStart(sim.bus), 0);
    int dropped = -1;
    EXPECT_EQ(HopperPoll(sim.bus, dropped), 0) << "the reset was told at the start";
    for (int coin = 0; coin < 3; ++coin) {
        ASSERT_EQ(HopperDispenseOne(sim.bus), 0);
        EXPECT_EQ(HopperPoll(sim.bus, dropped), 1);
        EXPECT_EQ(dropped, 1);
        EXPECT_EQ(ChangerPoll(sim.bus), kPollCoinToTube) << "coin " << coin;
    }
    ASSERT_EQ(HopperDispenseOne(sim.bus), 0);
    EXPECT_EQ(HopperPoll(sim.bus, dropped), 1);
    EXPECT_EQ(dropped, 0);
    const sim::Ledger ledger = sim.ledger();
    EXPECT_EQ(ledger.hopperCoins(), 3);
    EXPECT_DOUBLE_EQ(ledger.hopperValue(), 0.10 + 0.50 + 1.00);
    EXPECT_DOUBLE_EQ(ledger.coinsInValue(), ledger.hopperValue());
}

TEST(HopperFeed, AMissingHopperIsNamedByItsCode) {
    test::SimBus sim{test::WithModel("KAP-TO V30")};
    ASSERT_EQ(OpenChangerSession(sim.bus, 1), 0);
    EXPECT_EQ(HopperStart(sim.bus), kHopperNoAnswer);
    int dropped = 0;
    EXPECT_EQ(HopperPoll(sim.bus, dropped), kHopperPollNoAnswer);
    EXPECT_EQ(HopperDispenseOne(sim.bus), kHopperPayoutNoAnswer);
}

} // namespace
} // namespace tolvan::mdb
