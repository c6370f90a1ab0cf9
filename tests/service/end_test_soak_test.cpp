// The end test soak: runs against emulated changers given random production faults and harmless
// disturbances, on virtual time from a fixed seed. A run must fail whenever the changer had a
// fault the end test checks for, and pass otherwise.
#include "service/end_test/end_test.h"
#include "tests/service/sim_bus.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tolvan::service {
namespace {

constexpr int kRuns = 400;
constexpr unsigned kSeed = 8007;

struct SoakRun {
    sim::SimConfig config = test::WithModel("KAP-TO V30");
    ProductionRecords records;
    std::string faults;       // what the end test must catch
    std::string disturbances; // what it must take in its stride
    int feedCoinAt = 0;       // 1..: unreported coins put into a tube at that dispense
    std::string fill;         // the control command that puts it there
    bool coinDuringSensorRead = false;

    void fault(bool given, const std::string& name) {
        if (given) {
            faults += name + " ";
        }
    }
};

SoakRun Draw(std::mt19937& random) {
    auto chance = [&random](double p) { return std::bernoulli_distribution(p)(random); };
    auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    SoakRun run;
    sim::ChangerSettings& changer = *run.config.changer;
    for (sim::ChangerCoin& coin : changer.coins) {
        coin.count = coin.tube && chance(0.3) ? pick(1, 20) : 0;
    }
    run.records.goodsOutLoaded = true;
    run.records.customerLoaded = true;

    // Faults are rare enough that most runs have none or one.
    constexpr double kFault = 0.07;
    changer.faultTubeSensor = chance(kFault);
    changer.faultCoinToCashbox = chance(kFault);
    changer.faultShortPayout = chance(kFault);
    changer.faultShortPayoutTruthful = chance(kFault);
    run.fault(changer.faultTubeSensor, "tube sensor");
    run.fault(changer.faultCoinToCashbox, "coin to cash box");
    run.fault(changer.faultShortPayout, "short payout reported as paid");
    run.fault(changer.faultShortPayoutTruthful, "short payout truthfully reported");
    if (chance(kFault)) {
        run.records.goodsOutFamily = ProductionFamily::K5000;
        run.fault(true, "K5000 goods-out record");
    }
    if (chance(kFault)) {
        run.records.customerFamily = ProductionFamily::K5000;
        run.fault(true, "K5000 customer record");
    }

    // The hopper's tube coins 0.10 .. 1.00; an unknown coin (7) is rejected, two of them fail.
    const int coins = chance(kFault) ? pick(8, 10) : pick(11, 14);
    run.fault(coins < 11, "too few coins");
    auto& hopper = run.config.hopper.emplace().coins;
    hopper.clear();
    for (int i = 0; i < coins; ++i) {
        hopper.push_back(pick(1, 4));
    }
    const int rejected = chance(kFault) ? 2 : pick(0, 1);
    run.fault(rejected >= 2, "two rejected coins");
    for (int i = 0; i < rejected; ++i) {
        hopper.insert(hopper.begin() + pick(0, static_cast<int>(hopper.size())), 7);
    }
    if (rejected == 1) {
        run.disturbances += "one rejected coin ";
    }
    if (chance(kFault)) {
        run.feedCoinAt = pick(1, coins);
        run.fill = "fill " + std::to_string(pick(1, 4)) + " " + std::to_string(pick(1, 3));
    }
    run.coinDuringSensorRead = chance(0.3);
    if (run.coinDuringSensorRead) {
        run.disturbances += "coin during the sensor read ";
    }
    return run;
}

TEST(EndTestSoak, FailsExactlyTheChangersWithAFaultItChecksFor) {
    std::mt19937 random{kSeed};
    int failed = 0;
    for (int r = 0; r < kRuns; ++r) {
        SoakRun run = Draw(random);
        test::SimBus sim{run.config};
        EndTest test{run.records};
        test.start();
        int dispensed = 0;
        bool filled = false;
        std::string last;
        const bool passed = RunEndTest(sim.bus, test, [&](const EndTestLine& line) {
            last = line.text;
            if (line.text == "Erkennung V20 -> OK" && run.coinDuringSensorRead) {
                ASSERT_EQ(sim.tester.execute("coin 3"), "ok");
            }
            if (run.feedCoinAt > 0 && line.text == "Hopper zahlt aus" && ++dispensed == run.feedCoinAt) {
                ASSERT_EQ(sim.tester.execute(run.fill), "ok");
                filled = true;
            }
        });
        if (filled) {
            run.faults += "unreported coins (" + run.fill + ") ";
        }
        const bool faulty = !run.faults.empty();
        failed += faulty ? 1 : 0;
        EXPECT_EQ(passed, !faulty) << "run " << r << ": faults [" << run.faults << "], disturbances ["
                                   << run.disturbances << "], last line: " << last;
    }
    // The draw must give both kinds in numbers.
    EXPECT_GT(failed, kRuns / 4);
    EXPECT_LT(failed, kRuns * 3 / 4);
}

} // namespace
} // namespace tolvan::service
