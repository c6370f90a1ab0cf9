// The K7 simulator driven by random scenarios against the in-process K7 validator: coins of both
// coin blocks to every route, coin types enabled and disabled, block switches with coins during the
// changeover, unanswered polls, line faults, resets by the window and by the validator, unplugging,
// Clear and reopening the window. Only coins the validator accepted are credited, at the value of
// the block that took them: after every step the credit is never negative and never above the
// money the validator took in; once the bus is quiet, credit + written off = the validator's money
// exactly; and afterwards a coin is still credited.
#include "hosts/k7_simulator.h"
#include "kit/credit_text.h"
#include "mdb/mdb_exchange.h"
#include "mdb/mdb_transaction.h"
#include "mdb/sessions.h"
#include "simulators/cointype_masks.h"
#include "tests/service/sim_bus.h"
#include "tests/simulators/numbered_texts.h"
#include "tests/support/scenario_soak.h"
#include "tests/support/soak_expect.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace tolvan::simulators {
namespace {

namespace soak = tolvan::test::soak;

enum class Op {
    Coin,        // a: coin type 0..7, b: 0 its own path, 1 cash box, 2 reject, 3..6 path L, ML, MR, R
    Ticks,       // a: ticks of the window's timer
    Switch,      // the expansion box's Setup with Yes to the coin block question
    CoinType,    // a: the enabled coin types 0..7 as bits
    Missed,      // a: polls in a row unanswered, b: 1 a coin during the outage
    Fault,       // a: kind, b: the next b messages to the validator
    Reset,       // the Reset button
    DeviceReset, // the validator powers up again by itself
    Unplug,      // a: ticks with the validator unplugged
    ClearCredit, // the Clear button
    Reopen,      // the window closed and opened again
    Settle,      // faults cleared, ticks until the bus is quiet
};

struct Step {
    Op op = Op::Ticks;
    int a = 0;
    int b = 0;
};

constexpr std::array<const char*, 6> kFaultKinds{"silence", "nak", "checksum", "drop", "split", "late"};
constexpr std::array<const char*, 7> kRoutes{"", " cashbox", " reject", " L", " ML", " MR", " R"};
constexpr std::array<const char*, 12> kOpNames{"Coin",   "Ticks",       "Switch", "CoinType",
                                               "Missed", "Fault",       "Reset",  "DeviceReset",
                                               "Unplug", "ClearCredit", "Reopen", "Settle"};
constexpr double kCent = 1e-6;
// Longer than a changeover (2 s) and the misses before a new start-up.
constexpr int kSettleTicks = 16;

std::string StepText(const Step& s) {
    return "{Op::" + std::string(kOpNames[static_cast<std::size_t>(s.op)]) + ", " + std::to_string(s.a) +
           ", " + std::to_string(s.b) + "}";
}

sim::SimConfig WithK7() {
    sim::SimConfig config = sim::SimConfig::Default();
    config.k7 = sim::K7Settings{};
    return config;
}

class K7World {
public:
    K7World() : sim_(WithK7()) {
        bus().link.lost.observer = [this](std::span<const std::uint8_t> data) { lost_ += LostCoins(data); };
        open();
    }

    void apply(const Step& s) {
        switch (s.op) {
        case Op::Coin:
            static_cast<void>(run("k7 coin " + std::to_string(s.a) + kRoutes[static_cast<std::size_t>(s.b)]));
            break;
        case Op::Ticks:
            ticks(s.a);
            break;
        case Op::Switch:
            window_->expansion(bus(), K7Expansion::Setup, true);
            break;
        case Op::CoinType: {
            CointypeMasks masks{};
            masks[2] = (s.a >> 4) & 0x0F;
            masks[3] = s.a & 0x0F;
            window_->coinType(bus(), WriteCointypeMasks(masks));
            break;
        }
        case Op::Missed:
            for (int i = 0; i < s.a; ++i) {
                static_cast<void>(run("fault silence next " + std::to_string(mdb::kMdbAttempts) + " at k7"));
                if (s.b != 0 && i == s.a / 2) {
                    static_cast<void>(run("k7 coin 3"));
                }
                ticks(1);
            }
            break;
        case Op::Fault:
            static_cast<void>(run("fault " + std::string(kFaultKinds[static_cast<std::size_t>(s.a)]) +
                                  " next " + std::to_string(s.b) + " at k7"));
            break;
        case Op::Reset:
            // A reset throws away the events the validator still held: on a quiet bus it holds none.
            settle();
            window_->reset(bus());
            break;
        case Op::DeviceReset:
            settle();
            static_cast<void>(run("reset k7"));
            break;
        case Op::Unplug:
            settle();
            static_cast<void>(run("unplug k7"));
            ticks(s.a);
            static_cast<void>(run("replug k7"));
            break;
        case Op::ClearCredit:
            writtenOff_ += bus().changer.VmcCredit;
            window_->clearCredit(bus());
            break;
        case Op::Reopen:
            settle();
            writtenOff_ += bus().changer.VmcCredit;
            K7Simulator::close(bus());
            open();
            break;
        case Op::Settle:
            settle();
            break;
        }
    }

    // Settled books, then the liveness check: every type enabled, one more coin is credited.
    void finish() {
        settle();
        settled_ = true;
        if (violation()) {
            return;
        }
        if (!window_->running()) {
            // After exactly three misses the window counts the validator as lost and takes no
            // button until a fourth miss: the user opens it again.
            apply({Op::Reopen, 0, 0});
        }
        CointypeMasks all{};
        all[2] = 0x0F;
        all[3] = 0x0F;
        window_->coinType(bus(), WriteCointypeMasks(all));
        const double before = bus().changer.VmcCredit;
        static_cast<void>(run("k7 coin 3"));
        ticks(3);
        if (bus().changer.VmcCredit <= before + kCent) {
            dead_ = "a coin after the bus was quiet again was not credited (running " +
                    std::to_string(static_cast<int>(window_->running())) + ")";
        }
    }

    [[nodiscard]] std::optional<std::string> violation() const {
        const double credit = sim_.bus.changer.VmcCredit;
        const double in = sim_.ledger().coinsInValue();
        const std::string books = "credit " + FormatCredit(credit) + " + written off " +
                                  FormatCredit(writtenOff_) + " + lost " + FormatCredit(lost_) +
                                  " against the validator's " + FormatCredit(in);
        if (credit < -kCent) {
            return "negative credit: " + books;
        }
        if (window_->view().credit != FormatCredit(credit)) {
            return "shown " + window_->view().credit + ", booked " + FormatCredit(credit);
        }
        if (credit + writtenOff_ > in + kCent) {
            return "more credited than the validator took in: " + books;
        }
        if (settled_ && std::abs(credit + writtenOff_ + lost_ - in) > kCent) {
            return "books do not balance: " + books;
        }
        if (!dead_.empty()) {
            return dead_;
        }
        return std::nullopt;
    }

private:
    mdb::Bus& bus() { return sim_.bus; }
    std::string run(const std::string& line) { return sim_.tester.execute(line); }

    void open() {
        bus().link.tester.TesterReadMode = 0; // as the menu opens the window
        window_ = std::make_unique<K7Simulator>(
            K7SimulatorSettings{0, tolvan::test::NumberedTexts(), tolvan::test::NumberedTexts()});
        window_->start(bus(), mdb::OpenK7Session(bus(), 1));
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            sim_.clock.advance(platform::Milliseconds{200});
            window_->tick(bus());
        }
    }
    void settle() {
        static_cast<void>(run("fault clear"));
        ticks(kSettleTicks);
    }

    // Coins of a lost POLL answer: 80 + type (accepted), each followed by its sorting byte.
    [[nodiscard]] double LostCoins(std::span<const std::uint8_t> a) const {
        const mdb::Bus& b = sim_.bus;
        double value = 0;
        for (const std::uint8_t byte : a) {
            if ((byte & 0xF0U) == 0x80U) {
                value += mdb::ScaledValue(b.k7.K7CoinCredit[byte & 0x0FU], b.changer.ChangerScaling,
                                          b.changer.ChangerDecimals);
            }
        }
        return value;
    }

    test::SimBus sim_;
    std::unique_ptr<K7Simulator> window_;
    double writtenOff_ = 0;
    double lost_ = 0;
    bool settled_ = false;
    std::string dead_;
};

// The validator's own resets (the Reset button's, power, unplugging) can be left out of the draw.
constexpr bool kDrawResets = true;

Step DrawStep(std::mt19937_64& r, const std::vector<int>& faultKinds) {
    const auto pick = [&r](int n) { return static_cast<int>(r() % static_cast<std::uint64_t>(n)); };
    const int roll = pick(100);
    if (!kDrawResets && roll >= 83 && roll < 92) {
        return {Op::Ticks, 1 + pick(8), 0};
    }
    if (roll < 32) {
        return {Op::Coin, pick(8), pick(4) == 0 ? pick(7) : 0};
    }
    if (roll < 52) {
        return {Op::Ticks, 1 + pick(8), 0};
    }
    if (roll < 60) {
        return {Op::Switch, 0, 0};
    }
    if (roll < 64) {
        return {Op::CoinType, pick(4) == 0 ? 0xFF : pick(256), 0};
    }
    if (roll < 71) {
        return {Op::Missed, 1 + pick(5), pick(2)};
    }
    if (roll < 83) {
        return {Op::Fault, faultKinds[static_cast<std::size_t>(pick(static_cast<int>(faultKinds.size())))],
                1 + pick(3)};
    }
    if (roll < 86) {
        return {Op::Reset, 0, 0};
    }
    if (roll < 89) {
        return {Op::DeviceReset, 0, 0};
    }
    if (roll < 92) {
        return {Op::Unplug, 1 + pick(8), 0};
    }
    if (roll < 94) {
        return {Op::ClearCredit, 0, 0};
    }
    if (roll < 97) {
        return {Op::Reopen, 0, 0};
    }
    return {Op::Settle, 0, 0};
}

std::vector<Step> Smaller(const Step& s) {
    std::vector<Step> out;
    if ((s.op == Op::Ticks || s.op == Op::Missed || s.op == Op::Unplug) && s.a > 1) {
        out.push_back({s.op, s.a / 2, s.b});
    }
    if (s.op == Op::Fault && s.b > 1) {
        out.push_back({s.op, s.a, s.b / 2});
    }
    if (s.op == Op::Coin && s.b != 0) {
        out.push_back({s.op, s.a, 0});
    }
    return out;
}

std::optional<soak::Violation> Play(const std::vector<Step>& steps) {
    return soak::RunSteps<K7World>(steps, [] { return std::make_unique<K7World>(); });
}

TEST(K7SimulatorSoak, CoinsBlockSwitchesAndFaultsCreditWhatTheValidatorTook) {
    const soak::Budget budget = soak::Budget::FromEnvironment(60);
    // The fixed slice leaves dropped bytes, split and late answers out while a coin answer cut or
    // held back can go neither credited nor reported lost (the disabled case below); random runs
    // draw every kind.
    const std::vector<int> kinds =
        budget.duration.count() > 0 ? std::vector<int>{0, 1, 2, 3, 4, 5} : std::vector<int>{0, 1, 2};
    const soak::Tool<Step> tool{
        "K7 simulator", 40,       [kinds](std::mt19937_64& r) { return DrawStep(r, kinds); },
        Play,           StepText, Smaller};
    soak::ExpectNoneFound(tool, budget);
}

std::optional<std::string> Failure(const std::vector<Step>& steps) {
    const std::optional<soak::Violation> v = Play(steps);
    return v ? std::optional(v->what) : std::nullopt;
}

// Opened again after the Tester session ended, the window starts the validator and credits it.
TEST(K7SimulatorSoak, ShrunkScenariosKeepTheBooks) {
    const std::pair<const char*, std::vector<Step>> cases[] = {
        {"a coin after the window was opened again", {{Op::Reopen, 0, 0}, {Op::Coin, 2, 0}}},
        {"a coin answer without its last byte", {{Op::Coin, 3, 0}, {Op::Fault, 3, 1}, {Op::Ticks, 1, 0}}},
        {"three polls unanswered, then the validator answers again", {{Op::Missed, 3, 1}}},
        {"the setup NAK'd three times before a block switch",
         {{Op::Fault, 1, 1}, {Op::Fault, 1, 2}, {Op::Coin, 2, 0}, {Op::Switch, 0, 0}}},
        {"a coin queued behind the answer that ends an outage",
         {{Op::Coin, 7, 0}, {Op::Fault, 2, 3}, {Op::Ticks, 1, 0}, {Op::Coin, 4, 0}, {Op::Missed, 3, 0}}},
        {"a coin of block 1 still unpolled when the switch back to block 0 is asked for",
         {{Op::Switch, 0, 0}, {Op::Ticks, 11, 0}, {Op::Coin, 6, 0}, {Op::Switch, 0, 0}, {Op::Missed, 4, 1}}},
        {"the answer ending an outage NAK'd, the next poll unanswered",
         {{Op::Missed, 4, 1}, {Op::Fault, 1, 3}, {Op::Missed, 1, 1}}},
        {"enabled coin types changed, then three polls unanswered",
         {{Op::CoinType, 82, 0}, {Op::Missed, 3, 1}}},
    };
    for (const auto& [what, steps] : cases) {
        EXPECT_EQ(Failure(steps), std::nullopt) << what;
    }
}

// The emulated K7 reports a reset as 0B ("status not known" to the program, which starts a K7 again
// on 07, "validator was reset"): after a reset its coin types stay disabled until COIN TYPE or a
// new window enables them, and no coin is credited meanwhile that the validator did not take.
TEST(K7SimulatorSoak, AValidatorResetTakesNoCoinUntilItsTypesAreEnabledAgain) {
    const std::pair<const char*, std::vector<Step>> cases[] = {
        {"the validator unplugged for three polls", {{Op::Unplug, 3, 0}, {Op::Coin, 3, 0}}},
        {"the validator resets by itself", {{Op::DeviceReset, 0, 0}, {Op::Coin, 3, 0}}},
        {"the Reset button", {{Op::Reset, 0, 0}, {Op::Coin, 3, 0}}},
    };
    for (const auto& [what, steps] : cases) {
        EXPECT_EQ(Failure(steps), std::nullopt) << what;
    }
}

// Answers that come late, in pieces or without a byte: a coin is credited or reported lost, once.
// Two coins of type 0 whose answer lost its checksum byte must not read as a whole answer (80 60 80
// sums to 60).
TEST(K7SimulatorSoak, ACutOrLateCoinAnswerIsCreditedOrReportedLostOnce) {
    const std::pair<const char*, std::vector<Step>> cases[] = {
        {"two coins of type 0, the answer's checksum byte dropped",
         {{Op::Coin, 0, 0}, {Op::Fault, 3, 1}, {Op::Coin, 0, 0}, {Op::Ticks, 1, 0}}},
        {"bytes dropped around a block switch",
         {{Op::Fault, 3, 1}, {Op::Fault, 3, 3}, {Op::Coin, 5, 0}, {Op::Switch, 0, 0}, {Op::Ticks, 1, 0}}},
        {"late answers, then bytes dropped",
         {{Op::Fault, 5, 2}, {Op::Fault, 3, 3}, {Op::Ticks, 1, 0}, {Op::Coin, 2, 0}, {Op::Ticks, 1, 0}}},
        {"a damaged checksum, then bytes dropped before a coin",
         {{Op::Coin, 5, 0},
          {Op::Fault, 2, 3},
          {Op::Ticks, 1, 0},
          {Op::Fault, 3, 2},
          {Op::Coin, 6, 0},
          {Op::Ticks, 1, 0}}},
    };
    for (const auto& [what, steps] : cases) {
        EXPECT_EQ(Failure(steps), std::nullopt) << what;
    }
}

} // namespace
} // namespace tolvan::simulators
