// A scripted session of coins and a fault, checked against the ledger the emulator keeps.
#include "sim/scenario.h"
#include "tests/sim/sim_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::sim::test {
namespace {

using platform::Milliseconds;

TEST(Scenario, ParsesAbsoluteAndRelativeTimesAndReportsBadLines) {
    const Scenario s = Scenario::Parse("# coins\n0 coin 1\n+250ms coin 2\n1.5s stop\nsoon coin 3\n200\n");
    EXPECT_EQ(s.steps(), 3U);
    ASSERT_EQ(s.problems().size(), 2U);
    EXPECT_EQ(s.problems()[0], "scenario line 5: expected TIME COMMAND, e.g. '500 coin 2'; skipped");
    EXPECT_EQ(s.nextAt(), Milliseconds{0});
}

TEST(Scenario, CoinsPayoutAndAFaultEndInTheExpectedLedger) {
    SimFixture sim;
    sim.mdb({0x0B});
    sim.mdb({0x0C, 0x00, 0x3F, 0x00, 0x1E});
    Scenario s = Scenario::Parse("100 coin 1\n"
                                 "+100 coin 3\n"
                                 "+100 coin 5\n"
                                 "+100 fault checksum next 1 at changer\n"
                                 "+100 bill 9\n"
                                 "+100 fill 2 10\n");
    std::vector<Scenario::Reply> replies;
    // The VMC polls every 100 ms, as a changer dialog does, and pays 0.70 back after the coins.
    for (int tick = 1; tick <= 8; ++tick) {
        sim.clock.advance(Milliseconds{100});
        for (auto& r : s.runDue(sim.tester, sim.clock.now())) {
            replies.push_back(r);
        }
        sim.mdb({0x0B});
        if (tick == 5) {
            sim.mdb({0x0F, 0x02, 0x0E});
        }
    }
    ASSERT_EQ(replies.size(), 1U);
    EXPECT_EQ(replies[0].line, 5);
    EXPECT_EQ(replies[0].text, "error: the bill validator has no bill type 9");
    EXPECT_EQ(sim.tester.ledgerJson(),
              "{\"coins\": {"
              "\"1\": {\"tube\": 1, \"cashbox\": 0, \"reject\": 0, \"paid\": 0, \"manual_dispensed\": 0, "
              "\"manual_filled\": 0}, "
              "\"2\": {\"tube\": 0, \"cashbox\": 0, \"reject\": 0, \"paid\": 1, \"manual_dispensed\": 0, "
              "\"manual_filled\": 10}, "
              "\"3\": {\"tube\": 1, \"cashbox\": 0, \"reject\": 0, \"paid\": 1, \"manual_dispensed\": 0, "
              "\"manual_filled\": 0}, "
              "\"5\": {\"tube\": 0, \"cashbox\": 1, \"reject\": 0, \"paid\": 0, \"manual_dispensed\": 0, "
              "\"manual_filled\": 0}}, "
              "\"k7_coins\": {}, \"coins_in_value\": 2.60, \"coins_paid_value\": 0.70, \"bills\": {}, "
              "\"bills_stacked_value\": 0.00, "
              "\"card\": {\"granted\": 0.00, \"spent\": 0.00, \"revalued\": 0.00, \"vends_approved\": 0, "
              "\"vends_denied\": 0}}");
    EXPECT_EQ(sim.run("ledger"), "ok " + sim.tester.ledgerJson());
}

} // namespace
} // namespace tolvan::sim::test
