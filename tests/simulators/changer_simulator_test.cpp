// The changer simulator against the in-process virtual Tester, on virtual time: what the program
// believes of credit and tubes must match what the device counted.
#include "mdb/changer_commands.h"
#include "mdb/sessions.h"
#include "simulators/changer_simulator.h"
#include "tests/service/sim_bus.h"
#include "tests/simulators/log_lines.h"
#include "tests/simulators/numbered_texts.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvan::simulators {
namespace {

using ::testing::Contains;

struct SimulatorFixture {
    explicit SimulatorFixture(sim::SimConfig config = sim::SimConfig::Default(), int payoutMode = 0)
        : sim(std::move(config)), simulator({0, payoutMode, 0, tolvan::test::NumberedTexts()}) {
        bus().settings.Price1 = "1.20";
        bus().settings.Price2 = "0.35";
        bus().settings.Price3 = "2.00";
        const int opened = mdb::OpenChangerSession(bus(), 1);
        simulator.start(bus(), opened);
    }
    mdb::Bus& bus() { return sim.bus; }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            sim.clock.advance(
                platform::Milliseconds{simulator.view().timerMs > 0 ? simulator.view().timerMs : 200});
            simulator.tick(bus());
        }
    }
    std::string run(const std::string& line) { return sim.tester.execute(line); }
    [[nodiscard]] bool logged(const std::string& commandLine, const std::string& answerLine) const {
        return test::Logged(simulator.view(), commandLine, answerLine);
    }
    // Credit and tube counts agree with what the device counted, once the tubes were refreshed.
    void expectAgreesWithLedger(const std::vector<int>& initialTubes, double vended = 0) {
        ticks(4);
        const auto ledger = sim.ledger();
        const double credit =
            ledger.coinsInValue() + ledger.billsStackedValue() - ledger.coinsPaidValue() - vended;
        EXPECT_NEAR(bus().changer.VmcCredit, std::max(credit, 0.0), 1e-6);
        const mdb::ChangerState& c = bus().changer;
        for (int i = 0; i < c.UsedCoinCount; ++i) {
            const int type = c.UsedCoinType[static_cast<std::size_t>(i)];
            const auto coins = ledger.coins(type);
            const int expected = initialTubes[static_cast<std::size_t>(type)] + coins.tube - coins.paid -
                                 coins.manual + coins.filled;
            EXPECT_EQ(c.TubeCount[static_cast<std::size_t>(i)], expected) << "coin type " << type;
        }
    }

    test::SimBus sim;
    ChangerSimulator simulator;
};

const std::vector<int> kDefaultTubes{0, 20, 20, 20, 20, 0};

TEST(ChangerSimulator, CoinsRaiseCreditAndTubeCountersAndAVendPaysChange) {
    SimulatorFixture f;
    ASSERT_TRUE(f.simulator.running());
    EXPECT_EQ(f.simulator.view().answerLog.front(), "OK ");
    EXPECT_EQ(f.simulator.view().country, "1978");
    ASSERT_EQ(f.run("coin 3"), "ok");
    ASSERT_EQ(f.run("coin 4"), "ok");
    ASSERT_EQ(f.run("coin 0"), "ok"); // 0.05 to the cash box
    f.ticks(3);
    EXPECT_EQ(f.simulator.view().credit, "1.55");
    EXPECT_TRUE(f.logged("Poll", "T314 3 T315"));
    EXPECT_TRUE(f.logged("Poll", "T314 0 T313"));
    EXPECT_EQ(f.simulator.view().tubes[2].counter, "1") << "tube of coin type 3";
    EXPECT_EQ(f.simulator.view().tubes[3].counter, "1");

    f.simulator.vend(f.bus(), 1); // 1.20: 0.35 change as 0.20 + 0.10 + 0.05? no 0.05 tube: 0.20 + 0.10
    EXPECT_TRUE(f.logged("T287", " "));
    EXPECT_EQ(f.sim.ledger().coins(2).paid, 1);
    EXPECT_EQ(f.sim.ledger().coins(1).paid, 1);
    EXPECT_EQ(f.simulator.view().credit, "0.05") << "no tube for the last 0.05";
    f.expectAgreesWithLedger(kDefaultTubes, 1.20);
    EXPECT_NEAR(f.sim.ledger().coinsPaidValue(), 0.30, 1e-9);

    const auto logBefore = f.simulator.view().commandLog.size();
    f.simulator.vend(f.bus(), 1); // 0.05 < 1.20: nothing at all
    EXPECT_EQ(f.simulator.view().commandLog.size(), logBefore);
}

sim::SimConfig ChangeTubes(int ones) {
    sim::SimConfig config = sim::SimConfig::Default();
    config.changer->scaling = 10;
    config.changer->coins = {{1, true, 20, 80}, {5, true, 5, 80}, {10, true, ones, 80}};
    return config;
}

TEST(ChangerSimulator, PayoutGoesHighestCoinFirstWithinTheTubes) {
    struct Case {
        int ones;
        std::array<int, 3> paid; // 0.10, 0.50, 1.00
    };
    for (const Case& c : {Case{3, {3, 1, 2}}, Case{1, {3, 3, 1}}}) {
        SimulatorFixture f{ChangeTubes(c.ones)};
        f.bus().changer.VmcCredit = 2.80;
        EXPECT_EQ(f.simulator.PayoutAmount(f.bus(), 2.80, true), 0);
        for (int type = 0; type < 3; ++type) {
            EXPECT_EQ(f.sim.ledger().coins(type).paid, c.paid[static_cast<std::size_t>(type)])
                << c.ones << " coins of 1.00, type " << type;
        }
        EXPECT_DOUBLE_EQ(f.bus().changer.VmcCredit, 0.0);
    }
}

TEST(ChangerSimulator, SixteenCoinsGoOutAsFifteenAndTheRest) {
    SimulatorFixture f{ChangeTubes(0)};
    f.bus().changer.VmcCredit = 1.70;
    EXPECT_EQ(f.simulator.PayoutAmount(f.bus(), 1.70, false), 0);
    EXPECT_EQ(f.sim.ledger().coins(1).paid, 3);
    EXPECT_EQ(f.sim.ledger().coins(0).paid, 2);

    SimulatorFixture many{ChangeTubes(0)};
    many.bus().changer.UsedCoinCount = 1; // only the 0.10 tube
    many.bus().changer.VmcCredit = 1.70;
    EXPECT_EQ(many.simulator.PayoutAmount(many.bus(), 1.70, false), 0);
    EXPECT_EQ(many.sim.ledger().coins(0).paid, 17);
    EXPECT_TRUE(many.logged("Dispense 15 x T314 0", "ACK")) << "the first DISPENSE of 15";
    EXPECT_FALSE(many.logged("T330 0", "ACK")) << "a diagnostic code text, not a dispense";
    EXPECT_TRUE(many.logged("Dispense 17 x T314 0", "ACK"));
}

TEST(ChangerSimulator, EscrowLeverPaysTheCreditBack) {
    SimulatorFixture f;
    ASSERT_EQ(f.run("coin 4"), "ok");
    ASSERT_EQ(f.run("coin 4"), "ok");
    f.ticks(2);
    ASSERT_EQ(f.simulator.view().credit, "2.00");
    ASSERT_EQ(f.run("escrow"), "ok");
    f.ticks(1);
    EXPECT_TRUE(f.logged("Poll", "T316"));
    EXPECT_EQ(f.simulator.pendingAction(), kPayOutCredit);
    EXPECT_EQ(f.simulator.view().timerMs, 1);
    f.ticks(1);
    EXPECT_EQ(f.simulator.view().credit, "0.00");
    EXPECT_EQ(f.simulator.view().timerMs, 200);
    EXPECT_NEAR(f.sim.ledger().coinsPaidValue(), 2.00, 1e-9);
    f.expectAgreesWithLedger(kDefaultTubes);
}

TEST(ChangerSimulator, AlternativePayoutAndItsUnusableUnit) {
    SimulatorFixture f{sim::SimConfig::Default(), 2};
    ASSERT_EQ(f.run("coin 4"), "ok");
    ASSERT_EQ(f.run("coin 4"), "ok");
    f.ticks(2);
    f.simulator.vend(f.bus(), 2); // 0.35 of 2.00: 1.65 asked, 1.60 paid (no tube for 0.05)
    EXPECT_TRUE(f.logged("T287", " "));
    EXPECT_TRUE(f.logged("AltPayout 1 x T314 4", "T368"));
    EXPECT_NEAR(f.sim.ledger().coinsPaidValue(), 1.60, 1e-9);
    EXPECT_EQ(f.simulator.view().credit, "0.05");
    f.expectAgreesWithLedger(kDefaultTubes, 0.35);

    // A changer reporting scaling 0 gives no unit: nothing is sent, the credit stays.
    f.bus().changer.ChangerScaling = 0;
    f.bus().changer.VmcCredit = 1.00;
    EXPECT_EQ(f.simulator.PayoutByAlternative(f.bus(), 1.00), 2);
    EXPECT_DOUBLE_EQ(f.bus().changer.VmcCredit, 1.00);
}

TEST(ChangerSimulator, AnUnpluggedChangerIsRecoveredByItself) {
    SimulatorFixture f;
    ASSERT_EQ(f.run("unplug changer"), "ok");
    f.ticks(1);
    EXPECT_EQ(f.simulator.linkState(), 1);
    f.ticks(3);
    const auto& log = f.simulator.view().answerLog;
    EXPECT_EQ(std::count(log.begin(), log.end(), "Time Out"), 1) << "one Time Out, then the picture";
    EXPECT_TRUE(f.simulator.view().pictures.at(kPictureNoConnection));
    f.ticks(5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Time Out"), 1) << "silent retries";

    ASSERT_EQ(f.run("replug changer"), "ok");
    f.ticks(1);
    EXPECT_TRUE(f.simulator.running());
    EXPECT_TRUE(f.logged("T281", "OK"));
    EXPECT_FALSE(f.simulator.view().pictures.at(kPictureNoConnection));
    ASSERT_EQ(f.run("coin 3"), "ok");
    f.expectAgreesWithLedger(kDefaultTubes);
}

TEST(ChangerSimulator, ASilentTesterIsReopenedDuringRecovery) {
    SimulatorFixture f;
    ASSERT_EQ(f.run("unplug tester"), "ok");
    f.ticks(4);
    EXPECT_EQ(f.simulator.linkState(), 1);
    EXPECT_TRUE(f.simulator.view().pictures.at(kPictureNoConnection));
    ASSERT_EQ(f.run("replug tester"), "ok");
    f.ticks(1);
    EXPECT_TRUE(f.simulator.running()) << "port closed, session opened again, changer restarted";
    EXPECT_TRUE(f.logged("T281", "OK"));
    ASSERT_EQ(f.run("coin 4"), "ok");
    f.expectAgreesWithLedger(kDefaultTubes);
}

TEST(ChangerSimulator, AChangerResetRestartsIt) {
    SimulatorFixture f;
    ASSERT_EQ(f.run("coin 2"), "ok");
    f.ticks(1);
    ASSERT_EQ(f.run("reset changer"), "ok");
    f.ticks(1);
    EXPECT_TRUE(f.logged("Poll", "T325"));
    EXPECT_TRUE(f.logged("T281", "OK"));
    EXPECT_EQ(f.simulator.view().credit, "0.00") << "outside the test mode a restart clears the credit";
    EXPECT_EQ(f.simulator.view().tubes[1].counter, "0");
}

TEST(ChangerSimulator, ABillValidatorOnTheBusIsStartedAndItsBillsCredited) {
    SimulatorFixture f;
    ASSERT_EQ(f.run("coin 3"), "ok");
    f.ticks(12);
    ASSERT_EQ(f.simulator.bvState(), 1000);
    EXPECT_EQ(f.simulator.view().credit, "0.50") << "the validator's start-up keeps the coin credit";
    ASSERT_EQ(f.run("bill 1"), "ok");
    f.ticks(3);
    EXPECT_TRUE(f.logged("Poll", "T274 1 stacked"));
    EXPECT_EQ(f.simulator.view().credit, "10.50");
    f.expectAgreesWithLedger(kDefaultTubes);

    ASSERT_EQ(f.run("unplug bill"), "ok");
    f.ticks(3);
    EXPECT_LT(f.simulator.bvState(), 1000) << "dropped after three failed polls";
}

TEST(ChangerSimulator, AChangerSilentAtOpeningIsStartedOnceItAnswers) {
    sim::SimConfig config = sim::SimConfig::Default();
    test::SimBus sim{config};
    ASSERT_EQ(sim.tester.execute("unplug changer"), "ok");
    const int opened = mdb::OpenChangerSession(sim.bus, 1);
    ASSERT_EQ(opened, mdb::kChangerNoAnswer);
    ChangerSimulator simulator({0, 0, 0, tolvan::test::NumberedTexts()});
    simulator.start(sim.bus, opened);
    ASSERT_EQ(simulator.takeMessages().size(), 1U);
    EXPECT_EQ(simulator.view().answerLog.front(), "T396");
    EXPECT_EQ(simulator.view().timerMs, 200);
    simulator.reset(sim.bus);
    EXPECT_EQ(simulator.view().commandLog.front(), "T273") << "buttons do nothing while it is lost";
    ASSERT_EQ(sim.tester.execute("replug changer"), "ok");
    simulator.tick(sim.bus);
    EXPECT_TRUE(simulator.running());
    EXPECT_EQ(simulator.view().country, "1978");
}

TEST(ChangerSimulator, LogsAndPollEvents) {
    SimulatorFixture f;
    // Unknown statuses, slugs and a jam in one answer; 17..30 and 50+ log nothing.
    ASSERT_EQ(f.run("event changer 0C 1B 10 2E"), "ok");
    f.ticks(1);
    const auto& a = f.simulator.view().answerLog;
    EXPECT_EQ(a[0], "T327");
    EXPECT_EQ(a[1], "T326");
    EXPECT_TRUE(f.simulator.view().pictures.at(kPictureCoinJam));
    f.ticks(16);
    EXPECT_FALSE(f.simulator.view().pictures.at(kPictureCoinJam)) << "a picture stays 15 ticks";

    f.simulator.pollButton();
    for (int i = 0; i < 205; ++i) {
        f.simulator.pollButton();
        f.ticks(1);
    }
    EXPECT_LT(f.simulator.view().commandLog.size(), 10U) << "trimmed after 200 pairs";
    EXPECT_EQ(f.simulator.view().commandLog.size(), f.simulator.view().answerLog.size());
}

TEST(ChangerSimulator, ButtonsAndExpansionCommands) {
    SimulatorFixture f;
    f.simulator.reset(f.bus());
    EXPECT_TRUE(f.logged("Reset", "ACK"));
    f.simulator.coinType(f.bus(), false);
    EXPECT_FALSE(f.logged("Cointype", "ACK")) << "a cancelled dialog sends nothing";
    f.simulator.coinType(f.bus(), true);
    EXPECT_TRUE(f.logged("Cointype", "ACK"));
    f.ticks(2); // the changer's JUST RESET after the RESET button

    f.simulator.dispense(f.bus(), 2, 3);
    EXPECT_TRUE(f.logged("Dispense 3 x T314 2", "ACK"));
    f.simulator.dispense(f.bus(), 0, 3); // no tube: nothing sent
    EXPECT_EQ(f.sim.ledger().coins(0).paid, 0);

    f.simulator.status(f.bus());
    EXPECT_THAT(f.simulator.view().commandLog, Contains("Status"));
    f.simulator.expansion(f.bus(), kExpansionIdentification, "");
    EXPECT_EQ(f.simulator.view().answerLog[0], "TLV");
    EXPECT_EQ(f.simulator.view().commandLog[0], "T250");
    f.simulator.expansion(f.bus(), kExpansionDiagnostics, "");
    f.simulator.expansion(f.bus(), kExpansionEnableFeature, "");
    EXPECT_TRUE(f.logged("EnableFeatures", "ACK"));
    ASSERT_EQ(f.run("dispense 3 2"), "ok");
    f.simulator.expansion(f.bus(), kExpansionManualPayoutReport, "");
    EXPECT_TRUE(f.logged("SendControlledManualPayoutReport", "2 x T314 3"));
    f.simulator.expansion(f.bus(), kExpansionManualFillReport, "");
    EXPECT_TRUE(f.logged("SendControlledManualFillReport", "Nothing reported"));
    f.simulator.expansion(f.bus(), kExpansionTubeStatus, "");
    EXPECT_EQ(f.simulator.view().answerLog[0], "Tube status:");
    EXPECT_EQ(f.simulator.view().answerLog[3], "Security stock:");
    EXPECT_EQ(SendSecurityCoinAcceptance(f.bus(), 0xFF, 0xFF), 1);
    f.expectAgreesWithLedger(kDefaultTubes);
}

TEST(ChangerSimulator, ExpansionTubeStatusShowsWholeCounts) {
    SimulatorFixture f;
    ASSERT_EQ(f.run("fill 2 100"), "ok"); // 120 coins of type 2
    f.simulator.expansion(f.bus(), kExpansionTubeStatus, "");
    ASSERT_EQ(f.simulator.view().answerLog[0], "Tube status:");
    EXPECT_EQ(f.simulator.view().answerLog[1], "00 20 120 20 20 00 00 00 ");
}

TEST(ChangerSimulator, EscrowRequestEndsTheAnswerAndPriceTolerance) {
    SimulatorFixture f;
    // A coin to tube 2, the escrow lever, another coin: the second coin is not logged.
    ASSERT_EQ(f.run("event changer 52 15 01 53 15"), "ok");
    f.ticks(1);
    EXPECT_TRUE(f.logged("Poll", "T314 2 T315"));
    EXPECT_FALSE(f.logged("Poll", "T314 3 T315"));
    EXPECT_EQ(f.simulator.view().answerLog.front(), "T316");
    EXPECT_EQ(f.simulator.pendingAction(), kPayOutCredit);

    SimulatorFixture vend;
    vend.bus().changer.VmcCredit = 1.19999999;
    vend.simulator.vend(vend.bus(), 1);
    EXPECT_TRUE(vend.logged("T287", " ")) << "within 1e-8 of the price";
    const auto lines = vend.simulator.view().commandLog.size();
    vend.bus().changer.VmcCredit = 1.19;
    vend.simulator.vend(vend.bus(), 1);
    EXPECT_EQ(vend.simulator.view().commandLog.size(), lines);
}

TEST(ChangerSimulator, BatterySleepStopsAllTraffic) {
    test::SimBus sim;
    ChangerSimulator simulator({0, 0, 1, tolvan::test::NumberedTexts()});
    simulator.start(sim.bus, mdb::OpenChangerSession(sim.bus, 1));
    ASSERT_EQ(sim.tester.execute("coin 3"), "ok");
    for (int i = 0; i < 5; ++i) {
        simulator.tick(sim.bus, true);
    }
    EXPECT_EQ(simulator.view().credit, "0.00") << "nothing polled while asleep";
    simulator.wakeUp(sim.bus);
    simulator.tick(sim.bus, false);
    EXPECT_EQ(simulator.view().credit, "0.50");
}

TEST(ChangerSimulator, CreditFormat) {
    const std::vector<std::pair<double, std::string>> cases{{0.05, "0.05"},  {0.5, "0.50"},
                                                            {12.3, "12.30"}, {1e-11, "0.00"},
                                                            {-0.01, "0.00"}, {1234.567, "1234.57"}};
    for (const auto& [value, shown] : cases) {
        EXPECT_EQ(FormatCredit(value), shown) << value;
    }
}

} // namespace
} // namespace tolvan::simulators
