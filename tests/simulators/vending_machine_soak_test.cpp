// Customers and a service technician at the vending machine for thousands of steps a seeded
// generator picks: coins, bills, cards with funds, products, the escrow lever, device resets, NAKs
// and silence at any device, and time passing. After every step every unit of money is accounted
// for; afterwards the machine still sells once the devices answer. A failing run is cut down to
// the fewest steps that still fail, to be kept as a case of its own.
#include "tests/simulators/vending_fixture.h"

#include <gtest/gtest.h>
#include <random>

namespace tolvan::simulators {
namespace {

std::string RandomStep(std::mt19937& random) {
    const auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    static const std::array<const char*, 3> kDevices{"changer", "bill", "cashless"};
    static const std::array<const char*, 4> kFunds{"0.50", "1.00", "2.00", "5.00"};
    static const std::array<int, 4> kTicks{1, 4, 16, 40};
    const std::string device = kDevices[static_cast<std::size_t>(pick(3))];
    const std::string fault = pick(2) == 0 ? "nak" : "silence";
    const int what = pick(100);
    if (what < 18) {
        return "coin " + std::to_string(pick(6));
    }
    if (what < 24) {
        return "bill " + std::to_string(pick(2));
    }
    if (what < 30) {
        return std::string("card ") + kFunds[static_cast<std::size_t>(pick(4))];
    }
    if (what < 34) {
        return "card remove";
    }
    if (what < 48) {
        return "vend " + std::to_string(1 + pick(3));
    }
    if (what < 52) {
        return "escrow";
    }
    if (what < 55) {
        return "reset " + device;
    }
    if (what < 57) {
        return (pick(2) == 0 ? "unplug " : "replug ") + device;
    }
    if (what < 64) {
        return "fault " + fault + " next " + std::to_string(1 + pick(6)) + " at " + device;
    }
    if (what < 66) {
        return "fault " + fault + " prob 0.2 at " + device;
    }
    if (what < 69) {
        return "fault clear";
    }
    return "ticks " + std::to_string(kTicks[static_cast<std::size_t>(pick(4))]);
}

// The money error after the first step that broke the balance, or after the final sale; empty
// when none did.
std::string Play(const Steps& steps, int payoutMode, std::size_t* failedAt = nullptr) {
    VendingFixture f(sim::SimConfig::Default(), payoutMode);
    f.ticks(16);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        static_cast<void>(f.play(steps[i])); // a card refused while a session is open is part of it
        if (std::string error = f.moneyError(); !error.empty()) {
            if (failedAt != nullptr) {
                *failedAt = i;
            }
            return error;
        }
    }
    if (!f.stillVends()) {
        return "no sale once the devices answer";
    }
    return f.moneyError();
}

// The fewest steps that still fail: ever smaller pieces left out while it keeps failing, then
// neighbouring waits joined into one.
Steps Shrink(Steps steps, int payoutMode) {
    for (std::size_t piece = steps.size() / 2; piece >= 1; piece /= 2) {
        for (std::size_t at = 0; at < steps.size();) {
            Steps fewer = steps;
            const auto end = std::min(at + piece, fewer.size());
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(at),
                        fewer.begin() + static_cast<std::ptrdiff_t>(end));
            if (!Play(fewer, payoutMode).empty()) {
                steps = std::move(fewer);
            } else {
                at += piece;
            }
        }
    }
    const auto ticks = [](const std::string& step) {
        return step.rfind("ticks ", 0) == 0 ? std::stoi(step.substr(6)) : 0;
    };
    for (std::size_t at = 0; at + 1 < steps.size();) {
        Steps joined = steps;
        if (ticks(steps[at]) > 0 && ticks(steps[at + 1]) > 0) {
            joined[at] = "ticks " + std::to_string(ticks(steps[at]) + ticks(steps[at + 1]));
            joined.erase(joined.begin() + static_cast<std::ptrdiff_t>(at) + 1);
            if (!Play(joined, payoutMode).empty()) {
                steps = std::move(joined);
                continue;
            }
        }
        ++at;
    }
    return steps;
}

TEST(VendingMachineSoak, EveryUnitOfMoneyStaysAccountedFor) {
    constexpr std::uint32_t kSeeds = 20;
    constexpr int kSteps = 4000;
    for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        const int payoutMode = seed % 2 == 0 ? 2 : 0; // change by alternative payout or by DISPENSE
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", payout mode " << payoutMode);
        std::mt19937 random(seed);
        Steps steps;
        for (int i = 0; i < kSteps; ++i) {
            steps.push_back(RandomStep(random));
        }
        std::size_t failedAt = steps.size();
        const std::string error = Play(steps, payoutMode, &failedAt);
        if (error.empty()) {
            continue;
        }
        if (failedAt < steps.size()) {
            steps.resize(failedAt + 1);
        }
        const Steps fewest = Shrink(steps, payoutMode);
        std::string shrunk;
        for (const std::string& step : fewest) {
            shrunk += "\"" + step + "\", ";
        }
        ADD_FAILURE() << Play(fewest, payoutMode) << "\nsteps: " << shrunk;
    }
}

// Runs the soak found, cut down: each failed before the fix it led to.
TEST(VendingMachineSoak, FoundStepListsStayInBalance) {
    struct Found {
        const char* what;
        int payoutMode;
        Steps steps;
    };
    const Found found[] = {
        {"a POLL that looked for the reader at a reconnect swallowed a BEGIN SESSION",
         2,
         {"ticks 376",
          "fault nak prob 0.2 at cashless",
          "ticks 44",
          "unplug changer",
          "ticks 108",
          "fault silence prob 0.2 at bill",
          "ticks 160",
          "fault clear",
          "ticks 365",
          "fault nak prob 0.2 at changer",
          "ticks 118",
          "reset bill",
          "ticks 245",
          "fault clear",
          "fault silence prob 0.2 at bill",
          "ticks 350",
          "reset bill",
          "ticks 64",
          "fault nak prob 0.2 at cashless",
          "ticks 55",
          "fault clear",
          "ticks 24",
          "fault silence prob 0.2 at bill",
          "ticks 105",
          "fault silence prob 0.2 at cashless",
          "ticks 63",
          "fault silence prob 0.2 at bill",
          "ticks 45",
          "fault silence next 4 at bill",
          "ticks 39",
          "fault clear",
          "ticks 1117",
          "card 0.50",
          "ticks 84",
          "fault nak prob 0.2 at cashless",
          "ticks 77",
          "bill 1",
          "ticks 25",
          "card remove",
          "ticks 140",
          "fault clear",
          "ticks 394",
          "fault nak prob 0.2 at bill",
          "ticks 246",
          "fault clear",
          "ticks 563",
          "fault silence prob 0.2 at changer",
          "ticks 44",
          "fault silence next 5 at bill",
          "ticks 10",
          "fault silence next 6 at bill",
          "ticks 117",
          "fault silence prob 0.2 at bill",
          "ticks 32",
          "fault clear",
          "ticks 427",
          "fault nak prob 0.2 at bill",
          "card 1.00",
          "ticks 40",
          "fault nak prob 0.2 at cashless",
          "fault silence next 2 at bill",
          "vend 2",
          "ticks 56",
          "fault clear",
          "ticks 193",
          "replug changer",
          "ticks 216",
          "unplug cashless",
          "ticks 182",
          "unplug bill",
          "ticks 44",
          "unplug changer",
          "fault silence prob 0.2 at bill",
          "ticks 84",
          "fault nak next 5 at changer",
          "ticks 80",
          "fault silence prob 0.2 at bill",
          "ticks 20",
          "fault silence next 5 at bill",
          "ticks 73",
          "fault nak next 1 at bill",
          "ticks 56",
          "fault nak prob 0.2 at cashless",
          "ticks 212",
          "fault clear",
          "ticks 44",
          "replug changer",
          "ticks 431",
          "fault silence prob 0.2 at bill",
          "ticks 40",
          "replug cashless",
          "ticks 5",
          "replug bill",
          "fault nak prob 0.2 at cashless",
          "reset changer",
          "card 2.00",
          "ticks 40"}},
        {"the VMC's own RESET of the reader ends the session it knows of",
         0,
         {"ticks 377",
          "card 5.00",
          "ticks 33",
          "card remove",
          "fault nak prob 0.2 at cashless",
          "ticks 88",
          "card 1.00",
          "card remove",
          "fault nak prob 0.2 at changer",
          "ticks 56",
          "fault clear",
          "fault silence prob 0.2 at cashless",
          "ticks 4",
          "card 1.00",
          "ticks 45",
          "unplug cashless",
          "coin 5",
          "ticks 80",
          "fault silence next 6 at changer",
          "ticks 2",
          "vend 2",
          "fault nak next 5 at cashless",
          "fault nak prob 0.2 at bill",
          "ticks 105",
          "reset bill",
          "ticks 88",
          "unplug bill",
          "ticks 125",
          "replug cashless",
          "ticks 58",
          "fault clear",
          "fault nak prob 0.2 at changer",
          "ticks 40",
          "fault nak prob 0.2 at changer",
          "ticks 56",
          "coin 1",
          "ticks 201",
          "fault silence next 1 at changer",
          "escrow",
          "ticks 40",
          "vend 3",
          "ticks 40",
          "escrow",
          "ticks 17",
          "coin 5",
          "ticks 80",
          "vend 1",
          "ticks 40",
          "fault clear",
          "ticks 619",
          "card 0.50",
          "ticks 96",
          "coin 2",
          "escrow",
          "fault nak prob 0.2 at bill",
          "fault silence prob 0.2 at changer",
          "ticks 100",
          "escrow",
          "ticks 21",
          "reset changer",
          "ticks 20",
          "reset changer",
          "ticks 4",
          "escrow",
          "ticks 100",
          "escrow",
          "ticks 20",
          "reset changer",
          "ticks 173",
          "fault clear",
          "ticks 128",
          "fault silence prob 0.2 at bill",
          "ticks 226",
          "fault clear",
          "fault nak prob 0.2 at cashless",
          "reset changer",
          "ticks 16",
          "fault nak prob 0.2 at bill",
          "ticks 16",
          "reset cashless",
          "ticks 80",
          "card 0.50",
          "ticks 1",
          "fault nak prob 0.2 at cashless",
          "ticks 2",
          "unplug changer",
          "ticks 18"}},
    };
    for (const Found& f : found) {
        EXPECT_EQ(Play(f.steps, f.payoutMode), "") << f.what;
    }
}

} // namespace
} // namespace tolvan::simulators
