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

// The fewest steps that still fail: the run cut after the failing step, then ever smaller pieces
// left out while it keeps failing.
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
    return steps;
}

TEST(VendingMachineSoak, EveryUnitOfMoneyStaysAccountedFor) {
    constexpr int kSteps = 2000;
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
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

} // namespace
} // namespace tolvan::simulators
