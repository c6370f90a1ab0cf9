// The end test soak: runs against emulated changers given random production faults and harmless
// disturbances, on virtual time from a fixed seed. A run must fail whenever the changer had a
// fault the end test checks for, and pass otherwise.
#include "service/end_test/end_test.h"
#include "tests/service/sim_bus.h"
#include "tests/support/scenario_soak.h"
#include "tests/support/soak_expect.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <random>
#include <set>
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

// Runs the end test on the run's changer; the verdict's problem, empty when it is the right one.
std::string Verdict(SoakRun& run, bool& faulty) {
    test::SimBus sim{run.config};
    EndTest test{run.records};
    test.start();
    int dispensed = 0;
    bool filled = false;
    std::string last;
    const bool passed = RunEndTest(sim.bus, test, [&](const EndTestLine& line) {
        last = line.text;
        if (line.text == "Erkennung V20 -> OK" && run.coinDuringSensorRead) {
            static_cast<void>(sim.tester.execute("coin 3"));
        }
        if (run.feedCoinAt > 0 && line.text == "Hopper zahlt aus" && ++dispensed == run.feedCoinAt) {
            static_cast<void>(sim.tester.execute(run.fill));
            filled = true;
        }
    });
    if (filled) {
        run.faults += "unreported coins (" + run.fill + ") ";
    }
    faulty = !run.faults.empty();
    if (passed == !faulty) {
        return {};
    }
    return std::string(passed ? "passed" : "failed") + ": faults [" + run.faults + "], disturbances [" +
           run.disturbances + "], last line: " + last;
}

TEST(EndTestSoak, FailsExactlyTheChangersWithAFaultItChecksFor) {
    std::mt19937 random{kSeed};
    int failed = 0;
    for (int r = 0; r < kRuns; ++r) {
        SoakRun run = Draw(random);
        bool faulty = false;
        const std::string wrong = Verdict(run, faulty);
        failed += faulty ? 1 : 0;
        EXPECT_EQ(wrong, "") << "run " << r;
    }
    // The draw must give both kinds in numbers.
    EXPECT_GT(failed, kRuns / 4);
    EXPECT_LT(failed, kRuns * 3 / 4);
}

// The same changers on the scenario engine: each step gives the changer, its hopper or its records
// one fault or disturbance, and the end test's verdict is checked at the end; a wrong verdict is
// shrunk to the fewest faults that still give it. Random seeds from scripts/soak.sh.
namespace soak = tolvan::test::soak;

enum class Op {
    Tube,    // a: coin type 1..4, b: coins in its tube
    Fault,   // a: kind (kFaultNames), b: for unreported coins, at which dispense
    Disturb, // a: 0 one rejected hopper coin, 1 a coin during the sensor read
    Hopper,  // a: coin type 1..4 more in the hopper
};

struct Step {
    Op op = Op::Tube;
    int a = 0;
    int b = 0;
};

constexpr std::array<const char*, 9> kFaultNames{
    "tube sensor",    "coin to cash box", "short payout reported", "short payout truthful", "K5000 goods-out",
    "K5000 customer", "too few coins",    "two rejected coins",    "unreported coins"};
constexpr std::array<const char*, 4> kOpNames{"Tube", "Fault", "Disturb", "Hopper"};

std::string StepText(const Step& s) {
    return "{Op::" + std::string(kOpNames[static_cast<std::size_t>(s.op)]) + ", " + std::to_string(s.a) +
           ", " + std::to_string(s.b) + "}";
}

class EndTestWorld {
public:
    EndTestWorld() {
        for (sim::ChangerCoin& coin : run_.config.changer->coins) {
            coin.count = 0;
        }
        run_.records.goodsOutLoaded = true;
        run_.records.customerLoaded = true;
        run_.config.hopper.emplace().coins = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3};
    }

    void apply(const Step& s) {
        sim::ChangerSettings& changer = *run_.config.changer;
        auto& hopper = run_.config.hopper->coins;
        switch (s.op) {
        case Op::Tube:
            changer.coins[static_cast<std::size_t>(s.a)].count = s.b;
            break;
        case Op::Fault:
            switch (s.a) {
            case 0:
                changer.faultTubeSensor = true;
                break;
            case 1:
                changer.faultCoinToCashbox = true;
                break;
            case 2:
                changer.faultShortPayout = true;
                break;
            case 3:
                changer.faultShortPayoutTruthful = true;
                break;
            case 4:
                run_.records.goodsOutFamily = ProductionFamily::K5000;
                break;
            case 5:
                run_.records.customerFamily = ProductionFamily::K5000;
                break;
            case 6:
                tooFew_ = true;
                break;
            case 7:
                rejected_ = 2;
                break;
            default:
                run_.feedCoinAt = 1 + s.b % 10;
                run_.fill = "fill " + std::to_string(1 + s.b % 4) + " " + std::to_string(1 + s.b % 3);
                break;
            }
            if (s.a < 8) {
                given_.insert(s.a);
            }
            break;
        case Op::Disturb:
            if (s.a == 0) {
                rejected_ = std::max(rejected_, 1);
            } else {
                run_.coinDuringSensorRead = true;
            }
            break;
        case Op::Hopper:
            hopper.push_back(s.a);
            break;
        }
    }

    void finish() {
        auto& hopper = run_.config.hopper->coins;
        if (tooFew_) {
            hopper.resize(std::min<std::size_t>(hopper.size(), 9));
        }
        for (int i = 0; i < rejected_; ++i) {
            hopper.insert(hopper.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(3 * i) %
                                                                       (hopper.size() + 1)),
                          7);
        }
        for (const int f : given_) {
            run_.fault(true, kFaultNames[static_cast<std::size_t>(f)]);
        }
        bool faulty = false;
        wrong_ = Verdict(run_, faulty);
        done_ = true;
    }

    [[nodiscard]] std::optional<std::string> violation() const {
        return done_ && !wrong_.empty() ? std::optional(wrong_) : std::nullopt;
    }

private:
    SoakRun run_;
    std::set<int> given_;
    bool tooFew_ = false;
    int rejected_ = 0;
    bool done_ = false;
    std::string wrong_;
};

Step DrawStep(std::mt19937_64& r) {
    const auto pick = [&r](int n) { return static_cast<int>(r() % static_cast<std::uint64_t>(n)); };
    const int roll = pick(100);
    if (roll < 35) {
        return {Op::Tube, 1 + pick(4), pick(21)};
    }
    if (roll < 55) {
        return {Op::Fault, pick(static_cast<int>(kFaultNames.size())), pick(30)};
    }
    if (roll < 75) {
        return {Op::Disturb, pick(2), 0};
    }
    return {Op::Hopper, 1 + pick(4), 0};
}

std::optional<soak::Violation> Play(const std::vector<Step>& steps) {
    return soak::RunSteps<EndTestWorld>(steps, [] { return std::make_unique<EndTestWorld>(); });
}

TEST(EndTestSoak, VerdictsOfChangersGivenFaultsAndDisturbances) {
    const soak::Tool<Step> tool{"end test", 6, DrawStep, Play, StepText, {}};
    soak::ExpectNoneFound(tool, soak::Budget::FromEnvironment(100), "wrong verdicts");
}

} // namespace
} // namespace tolvan::service
