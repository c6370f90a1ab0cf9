// The automatic end test against the in-process virtual Tester: a changer fed by the hopper at 58.
#include "service/end_test/end_test.h"
#include "tests/service/sim_bus.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tolvan::service {
namespace {

constexpr int kSettingsTableCode = 0x3A;

// A V20/V30 at the end of production: tubes as given, the hopper with its twelve tube coins.
sim::SimConfig EndTestChanger(int coinsPerTube) {
    sim::SimConfig config = test::WithModel("KAP-TO V30");
    for (sim::ChangerCoin& coin : config.changer->coins) {
        coin.count = coin.tube ? coinsPerTube : 0;
    }
    config.hopper = sim::HopperSettings{};
    return config;
}

ProductionRecords LoadedRecords() {
    ProductionRecords r;
    r.goodsOutLoaded = true;
    r.customerLoaded = true;
    for (std::size_t i = 0; i < r.goodsOut.size(); ++i) {
        r.goodsOut[i] = static_cast<int>(i + 1);
        r.customer[i] = static_cast<int>(200 + i);
    }
    return r;
}

struct RunResult {
    bool passed = false;
    std::vector<EndTestLine> lines;
    EndTestView view;
    int failedStep = 0;
};

// What happens at the changer while the test runs: called with each line as it is written.
using Meanwhile = std::function<void(sim::VirtualTester&, const EndTestLine&)>;

RunResult RunOn(test::SimBus& sim, const ProductionRecords& records, const Meanwhile& meanwhile = {}) {
    EndTest test{records};
    test.start();
    RunResult run;
    run.passed = RunEndTest(sim.bus, test, [&](const EndTestLine& line) {
        run.lines.push_back(line);
        if (meanwhile) {
            meanwhile(sim.tester, line);
        }
    });
    run.view = test.view();
    run.failedStep = test.failedStep();
    return run;
}

std::vector<std::string> Texts(const std::vector<EndTestLine>& lines) {
    std::vector<std::string> out;
    for (const EndTestLine& l : lines) {
        out.push_back(l.text);
    }
    return out;
}

std::vector<std::uint8_t> Bytes(const ProductionRecordBytes& record) {
    return {record.begin(), record.end()};
}

TEST(EndTest, AGoodChangerPassesWithTotalsThatAddUpToTheLedgers) {
    struct Case {
        int coinsPerTube;
        const char* emptying;
    };
    for (const Case c : {Case{0, "Keine Muenzen in den Tuben"}, Case{20, "Tube wurde entleert"}}) {
        SCOPED_TRACE(c.emptying);
        test::SimBus sim{EndTestChanger(c.coinsPerTube)};
        const ProductionRecords records = LoadedRecords();
        const RunResult run = RunOn(sim, records);
        ASSERT_TRUE(run.passed) << run.lines.back().text;
        // Twelve coins, then the payout that finds the hopper empty.
        const std::vector<std::string> dispenses(13, "Hopper zahlt aus");
        std::vector<std::string> expected{"Initialisierung V20 -> OK", "Erkennung V20 -> OK",
                                          "V20 Tubensensorik -> OK",   c.emptying,
                                          "Warenausgang -> geladen",   "Hopper initialisiert"};
        expected.insert(expected.end(), dispenses.begin(), dispenses.end());
        expected.insert(expected.end(), {"Einzahlung beendet", "Auszahlung abgeschlossen",
                                         "Sicherheitsbestand ausgezahlt", "Kredit ist korrekt",
                                         "Kundeeinstellung -> geladen", "Endtest erfolgreich bestanden !"});
        EXPECT_EQ(Texts(run.lines), expected);
        EXPECT_EQ(run.view.lines.front(), "Endtest erfolgreich bestanden !") << "newest line first";
        EXPECT_EQ(run.view.picture, EndTestPicture::Passed);
        EXPECT_EQ(run.view.progress, 100);

        const sim::Ledger ledger = sim.ledger();
        EXPECT_EQ(run.view.coinsTested, ledger.hopperCoins());
        EXPECT_EQ(run.view.coinsRejected, 0);
        EXPECT_NEAR(run.view.incomingCredit, ledger.hopperValue(), 1e-9);
        const double emptiedAtStart = c.coinsPerTube * (0.10 + 0.20 + 0.50 + 1.00);
        EXPECT_NEAR(run.view.paidValue + run.view.securityPaid, ledger.coinsPaidValue() - emptiedAtStart,
                    1e-9)
            << "the emptying at the start is no part of the totals";
        EXPECT_NEAR(run.view.cashboxValue, 0.0, 1e-9);

        const auto writes = sim.ledger().tableWrites(kSettingsTableCode);
        ASSERT_EQ(writes.size(), 2U);
        EXPECT_EQ(std::vector<std::uint8_t>(writes[0].begin(), writes[0].begin() + 28),
                  Bytes(records.goodsOut));
        EXPECT_EQ(std::vector<std::uint8_t>(writes[1].begin(), writes[1].begin() + 28),
                  Bytes(records.customer));
    }
}

// A control command given to the changer once the line is written (before the next step).
Meanwhile After(std::string line, std::vector<std::string> commands) {
    return [line = std::move(line), commands = std::move(commands),
            done = false](sim::VirtualTester& tester, const EndTestLine& written) mutable {
        if (done || written.text != line) {
            return;
        }
        done = true;
        for (const std::string& command : commands) {
            ASSERT_EQ(tester.execute(command).substr(0, 2), "ok") << command;
        }
    };
}

// Coins the changer takes into its tubes without a coin event, while the hopper feeds.
Meanwhile FilledDuringFeeding(std::vector<std::string> fills) {
    return After("Hopper zahlt aus", std::move(fills));
}

TEST(EndTest, EachFaultFailsAtItsStepWithItsMessage) {
    struct Case {
        const char* fault;
        std::function<void(sim::SimConfig&, ProductionRecords&)> make;
        int step;
        const char* message;
        Meanwhile meanwhile = {};
    };
    const auto none = [](sim::SimConfig&, ProductionRecords&) {};
    const std::vector<Case> cases{
        {"a tube sensor that lies",
         [](sim::SimConfig& c, ProductionRecords&) { c.changer->faultTubeSensor = true; }, 3,
         "V20 Tubensensorik fehlerhaft"},
        {"no goods-out record", [](sim::SimConfig&, ProductionRecords& r) { r.goodsOutLoaded = false; }, 5,
         "Noch kein Warenausgang bereitgestellt"},
        {"no hopper", [](sim::SimConfig& c, ProductionRecords&) { c.hopper.reset(); }, 6,
         "Hopper fehlerhaft"},
        {"coins the changer never takes",
         [](sim::SimConfig& c, ProductionRecords&) {
             c.hopper->coins = {7, 7, 7};
         },
         8, "Zu viele abgewiesene Münzen"},
        {"a tube sensor that lies, read while a coin comes in",
         [](sim::SimConfig& c, ProductionRecords&) { c.changer->faultTubeSensor = true; }, 3,
         "V20 Tubensensorik fehlerhaft", After("Erkennung V20 -> OK", {"coin 3"})},
        {"a K5000 goods-out record",
         [](sim::SimConfig&, ProductionRecords& r) { r.goodsOutFamily = ProductionFamily::K5000; }, 5,
         "Keine V20 Warenausgangseinstellungen"},
        {"a payout that comes short, reported as paid",
         [](sim::SimConfig& c, ProductionRecords&) { c.changer->faultShortPayout = true; }, 9,
         "GW Auszahlung fehlerhaft"},
        {"a payout that comes short, truthfully reported",
         [](sim::SimConfig& c, ProductionRecords&) { c.changer->faultShortPayoutTruthful = true; }, 9,
         "GW Auszahlung fehlerhaft"},
        {"coins to the cash box reported as tubed",
         [](sim::SimConfig& c, ProductionRecords&) { c.changer->faultCoinToCashbox = true; }, 11,
         "Kredit stimmt nicht mit erwartetem Wert überein!"},
        {"0.10 in the tubes unreported", none, 11, "Kredit stimmt nicht mit erwartetem Wert überein!",
         FilledDuringFeeding({"fill 1 1"})},
        {"0.50 in the tubes unreported", none, 11, "Kredit stimmt nicht mit erwartetem Wert überein!",
         FilledDuringFeeding({"fill 3 1"})},
        {"0.90 in the tubes unreported", none, 11, "Kredit stimmt nicht mit erwartetem Wert überein!",
         FilledDuringFeeding({"fill 3 1", "fill 2 2"})},
        {"1.00 in the tubes unreported", none, 11, "Kredit stimmt nicht mit erwartetem Wert überein!",
         FilledDuringFeeding({"fill 4 1"})},
        {"no customer record", [](sim::SimConfig&, ProductionRecords& r) { r.customerLoaded = false; }, 12,
         "Noch keine Kundeneinstellung bereitgestellt"},
        {"a K5000 customer record",
         [](sim::SimConfig&, ProductionRecords& r) { r.customerFamily = ProductionFamily::K5000; }, 12,
         "Keine V20 Kundeneinstellungen"},
        {"exactly ten coins", [](sim::SimConfig& c, ProductionRecords&) { c.hopper->coins.resize(10); }, 13,
         "Zu wenig Muenzen wurden getestet !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        sim::SimConfig config = EndTestChanger(0);
        ProductionRecords records = LoadedRecords();
        c.make(config, records);
        test::SimBus sim{config};
        const RunResult run = RunOn(sim, records, c.meanwhile);
        EXPECT_FALSE(run.passed);
        EXPECT_EQ(run.failedStep, c.step);
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.back().text, c.message);
        EXPECT_TRUE(run.lines.back().failure);
        EXPECT_EQ(run.view.picture, EndTestPicture::Failed);
        EXPECT_FALSE(run.view.progressVisible);
    }
}

TEST(EndTest, ACoinDuringTheSensorReadOnlyMakesItReadAgain) {
    // The coin's event cuts the status read short; the read to its end passes a good changer (a
    // faulty one is in the table above).
    test::SimBus sim{EndTestChanger(0)};
    const RunResult run = RunOn(sim, LoadedRecords(), After("Erkennung V20 -> OK", {"coin 3"}));
    ASSERT_GE(run.lines.size(), 3U);
    EXPECT_EQ(run.lines[2].text, "V20 Tubensensorik -> OK");
    EXPECT_TRUE(run.passed) << run.lines.back().text;
}

TEST(EndTest, ACreditBeyondOnePayoutMessageIsPaidInFull) {
    // 14.00 is 280 units: the first message's 255 leave 15 the 1.00 tubes cannot give.
    sim::SimConfig config = EndTestChanger(0);
    config.hopper->coins.assign(14, 4);
    test::SimBus sim{config};
    const RunResult run = RunOn(sim, LoadedRecords());
    EXPECT_TRUE(run.passed) << run.lines.back().text;
    EXPECT_NEAR(run.view.paidValue, 14.00, 1e-9);
    EXPECT_NEAR(run.view.tubeValue, 0.0, 1e-9);
}

TEST(EndTest, AStopBetweenTwoStepsSaysWhatTheChangerWasLeftWith) {
    struct Case {
        const char* after;
        const char* left;
    };
    for (const Case c : {
             Case{"Erkennung V20 -> OK", "Einstellungen des GW unverändert"},
             Case{"Warenausgang -> geladen",
                  "GW hat die Warenausgangseinstellung, keine Kundeneinstellung, Tuben leer"},
             Case{"Einzahlung beendet", "GW hat die Warenausgangseinstellung, keine Kundeneinstellung, "
                                        "Testmünzen in den Tuben: 5.40"},
             Case{"Kundeeinstellung -> geladen", "GW hat die Kundeneinstellung, Tuben leer"},
         }) {
        SCOPED_TRACE(c.after);
        test::SimBus sim{EndTestChanger(0)};
        const ProductionRecords records = LoadedRecords();
        EndTest run{records};
        run.start();
        std::vector<EndTestLine> lines;
        EXPECT_FALSE(RunEndTest(sim.bus, run, [&](const EndTestLine& line) {
            lines.push_back(line);
            if (line.text == c.after) {
                run.stop();
            }
        }));
        EXPECT_FALSE(run.running());
        EXPECT_EQ(run.view().picture, EndTestPicture::None) << "no verdict";
        EXPECT_EQ(run.view().lines.front(), std::string("Endtest abgebrochen: ") + c.left);
        EXPECT_EQ(lines.back().text, c.after) << "nothing runs after the stop";
    }
}

TEST(EndTest, ACoinNotTakenIsRejectedAfterTenSeconds) {
    sim::SimConfig config = EndTestChanger(0);
    config.hopper->coins = {1, 2, 3, 4, 7, 1, 2, 3, 4, 1, 2, 3, 4};
    test::SimBus sim{config};
    const ProductionRecords records = LoadedRecords();
    EndTest run{records};
    run.start();
    platform::Milliseconds rejectedAfter{0};
    platform::Milliseconds dispensed{0};
    RunEndTest(sim.bus, run, [&](const EndTestLine& line) {
        if (line.text == "Hopper zahlt aus") {
            if (run.view().coinsTested == 4 && dispensed.count() == 0) {
                dispensed = sim.clock.now();
            }
            if (run.view().coinsRejected == 1 && rejectedAfter.count() == 0) {
                rejectedAfter = sim.clock.now() - dispensed;
            }
        }
    });
    EXPECT_TRUE(run.passed()) << "one rejected coin is not enough to fail";
    EXPECT_EQ(run.view().coinsRejected, 1);
    EXPECT_EQ(run.view().coinsTested, 12);
    EXPECT_GE(rejectedAfter, platform::Milliseconds{10000});
    EXPECT_LT(rejectedAfter, platform::Milliseconds{11000});
}

TEST(EndTest, OnRealBusTimingTheFiftyTicksOfARejectedCoinStillTakeTenSeconds) {
    // Each tick polls the hopper and the changer; their bus time must come out of the 200 ms.
    sim::SimConfig config = EndTestChanger(0);
    config.tester.timing = sim::Timing::Real;
    config.hopper->coins = {1, 2, 3, 4, 7, 1, 2, 3, 4, 1, 2, 3, 4};
    test::SimBus sim{config};
    const ProductionRecords records = LoadedRecords();
    EndTest run{records};
    run.start();
    std::vector<platform::Milliseconds> dispensed;
    RunEndTest(sim.bus, run, [&](const EndTestLine& line) {
        if (line.text == "Hopper zahlt aus") {
            dispensed.push_back(sim.clock.now());
        }
    });
    ASSERT_TRUE(run.passed());
    ASSERT_EQ(run.view().coinsRejected, 1);
    ASSERT_GT(dispensed.size(), 5U);
    // From the rejected coin's dispense to the next one: 50 ticks, then the next coin's 500 ms.
    const platform::Milliseconds rejectedAfter = dispensed[5] - dispensed[4];
    EXPECT_GE(rejectedAfter, platform::Milliseconds{10500});
    EXPECT_LT(rejectedAfter, platform::Milliseconds{10550});
}

TEST(EndTest, TheMoneyCheckBalancesToAThousandthEitherWay) {
    struct Case {
        double incoming;
        double tubes;
        double paid;
        bool addsUp;
    };
    for (const Case c :
         {Case{5.40, 0.0, 5.40, true}, Case{5.401, 0.0, 5.40, true}, Case{5.4011, 0.0, 5.40, false},
          Case{5.40, 0.0, 5.401, true}, Case{4.40, 0.0, 5.40, false}, Case{4.41, 0.50, 4.40, false},
          Case{4.40, 0.0, 5.3998, false}, Case{4.40, 0.10, 4.40, false}, Case{4.40, 0.90, 4.40, false}}) {
        EXPECT_EQ(CreditAddsUp(c.incoming, c.tubes, c.paid), c.addsUp)
            << c.incoming << " in, " << c.tubes << " in the tubes, " << c.paid << " paid";
    }
}

} // namespace
} // namespace tolvan::service
