// The ccTalk simulator driven by random scenarios against the in-process virtual Tester's ccTalk
// validator: coins, error events, inhibits, resets by the window and by the validator, damaged,
// cut and unanswered answers, event-counter jumps, outages, closing and reopening the window.
// After every step no coin is credited that the validator did not accept, none twice; once the
// line is quiet every accepted coin is credited or its event was reported lost, and afterwards a
// coin is still credited.
#include "cctalk/cctalk_simulator.h"
#include "tests/service/sim_bus.h"
#include "tests/support/scenario_soak.h"
#include "tests/support/soak_expect.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace tolvan::simulators {
namespace {

namespace soak = tolvan::test::soak;

enum class Op {
    Coin,        // a: coin 1..6
    Ticks,       // a: ticks of the window's timer
    Fault,       // a: kind (kFaultKinds), b: how many answers (counter steps for "lost")
    Error,       // a: an error event's code
    Reset,       // the Reset header from the window's list
    DeviceReset, // the validator powers up again by itself
    Inhibit,     // a: 0 every coin enabled, else coin a inhibited
    Master,      // a: 1 master inhibit on, 2 off
    Init,        // the Init button: the start-up again
    Ini1,        // the INI1 button: the session opened afresh
    Outage,      // a: ticks with the Tester unplugged
    Reopen,      // the window closed and opened again
    Settle,      // ticks until the line is quiet
};

struct Step {
    Op op = Op::Ticks;
    int a = 0;
    int b = 0;
};

constexpr std::array<const char*, 5> kFaultKinds{"checksum", "short", "silence", "polls", "lost"};
constexpr std::array<const char*, 13> kOpNames{"Coin",        "Ticks",   "Fault",  "Error", "Reset",
                                               "DeviceReset", "Inhibit", "Master", "Init",  "Ini1",
                                               "Outage",      "Reopen",  "Settle"};
constexpr int kSettleTicks = 30; // longer than the faults a scenario arms in a row

std::string StepText(const Step& s) {
    return "{Op::" + std::string(kOpNames[static_cast<std::size_t>(s.op)]) + ", " + std::to_string(s.a) +
           ", " + std::to_string(s.b) + "}";
}

std::vector<std::string> Texts() {
    std::vector<std::string> texts(96);
    texts[1] = "Start-up";
    texts[11] = "Coins";
    return texts;
}

class CcTalkWorld {
public:
    CcTalkWorld() { open(); }

    void apply(const Step& s) {
        switch (s.op) {
        case Op::Coin: {
            const int before = sim_.ledger().ccTalkAccepted();
            static_cast<void>(run("cctalk coin " + std::to_string(s.a)));
            if (!window_->knowsEventCounter()) {
                // The window has not seen the counter yet: its first answer is its baseline.
                forgiven_ += sim_.ledger().ccTalkAccepted() - before;
            }
            break;
        }
        case Op::Ticks:
            ticks(s.a);
            break;
        case Op::Fault:
            static_cast<void>(run(std::string("cctalk fault ") + kFaultKinds[static_cast<std::size_t>(s.a)] +
                                  " " + std::to_string(s.b)));
            break;
        case Op::Error:
            static_cast<void>(run("cctalk error " + std::to_string(s.a)));
            break;
        case Op::Reset:
            // The buffer of a validator reset by either side is gone: on a quiet line it holds nothing.
            settle();
            window_->header(bus(), 1);
            break;
        case Op::DeviceReset:
            // A coin before the next poll would bring the counter back to the one the host
            // remembers: no host can tell it from no event, so the host polls first.
            settle();
            static_cast<void>(run("cctalk reset"));
            ticks(1);
            break;
        case Op::Inhibit:
            if (s.a == 0) {
                window_->modifyInhibits(bus(), 0xFF, 0xFF);
            } else {
                const auto low = static_cast<std::uint8_t>(0xFFU & ~(1U << static_cast<unsigned>(s.a - 1)));
                window_->modifyInhibits(bus(), low, 0xFF);
            }
            break;
        case Op::Master:
            window_->modifyMasterInhibit(bus(), s.a);
            break;
        case Op::Init:
            window_->init(bus());
            break;
        case Op::Ini1:
            window_->ini1();
            break;
        case Op::Outage:
            static_cast<void>(run("unplug tester"));
            ticks(s.a);
            static_cast<void>(run("replug tester"));
            break;
        case Op::Reopen:
            settle();
            CcTalkSimulator::close(bus());
            keepCounts();
            open();
            break;
        case Op::Settle:
            settle();
            break;
        }
        if (window_->view().closeRequested) {
            // The window ended itself (no Tester at its start): the user opens it again, and the
            // new window cannot tell the coins its predecessor had not polled from older ones.
            static_cast<void>(window_->takeMessages());
            forgiven_ += std::max(0, sim_.ledger().ccTalkAccepted() - credited() - lost() - forgiven_);
            keepCounts();
            open();
        }
    }

    // Settled books, then the liveness check: every coin enabled, one more coin is credited.
    void finish() {
        settle();
        settled_ = true;
        if (violation()) {
            return;
        }
        window_->modifyMasterInhibit(bus(), 2);
        window_->modifyInhibits(bus(), 0xFF, 0xFF);
        ticks(2);
        const int before = credited();
        static_cast<void>(run("cctalk coin 3"));
        ticks(3);
        if (credited() != before + 1) {
            dead_ = "a coin after the line was quiet again was not credited (started " +
                    std::to_string(static_cast<int>(window_->started())) + ")";
        }
    }

    [[nodiscard]] std::optional<std::string> violation() const {
        const sim::Ledger ledger = sim_.ledger();
        const int accepted = ledger.ccTalkAccepted();
        const std::string books = "credited " + std::to_string(credited()) + ", reported lost " +
                                  std::to_string(lost()) + ", forgiven " + std::to_string(forgiven_) +
                                  ", accepted by the validator " + std::to_string(accepted);
        if (credited() > accepted) {
            return "more coins credited than accepted: " + books;
        }
        for (int coin = 4; coin <= 6; ++coin) {
            const auto i = static_cast<std::size_t>(coin - 4);
            const int counted = countedBefore_[i] + window_->view().coinCounters[i];
            if (counted > ledger.ccTalkAccepted(coin)) {
                return "coin " + std::to_string(coin) + " counted " + std::to_string(counted) +
                       " times, accepted " + std::to_string(ledger.ccTalkAccepted(coin));
            }
        }
        if (settled_ && accepted - credited() > lost() + forgiven_) {
            return "accepted coins neither credited nor reported lost: " + books;
        }
        if (settled_ && lost() == 0 && credited() + forgiven_ != accepted) {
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
    [[nodiscard]] int credited() const { return creditedBefore_ + window_->view().credited; }
    // Events reported lost: a counter jump of more than five credits none of the jump's events,
    // the five the buffer still holds among them.
    [[nodiscard]] int lost() const { return lostReported_; }
    void keepCounts() {
        creditedBefore_ += window_->view().credited;
        for (std::size_t i = 0; i < countedBefore_.size(); ++i) {
            countedBefore_[i] += window_->view().coinCounters[i];
        }
    }

    void open() {
        window_ = std::make_unique<CcTalkSimulator>(CcTalkSimulatorSettings{0, 0, Texts(), "COM1"});
        window_->tick(bus());
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            const int lostBefore = window_->view().lostEvents;
            sim_.clock.advance(platform::Milliseconds{200});
            window_->tick(bus());
            if (window_->view().lostEvents > lostBefore) {
                lostReported_ += window_->view().lostEvents - lostBefore + cctalk::kEventPairs;
            }
        }
    }
    void settle() { ticks(kSettleTicks); }

    test::SimBus sim_;
    std::unique_ptr<CcTalkSimulator> window_;
    int creditedBefore_ = 0; // by the windows closed so far
    int lostReported_ = 0;
    int forgiven_ = 0; // coins a window could not tell from an earlier session's
    std::array<int, 3> countedBefore_{};
    bool settled_ = false;
    std::string dead_;
};

Step DrawStep(std::mt19937_64& r) {
    const auto pick = [&r](int n) { return static_cast<int>(r() % static_cast<std::uint64_t>(n)); };
    const int roll = pick(100);
    if (roll < 30) {
        return {Op::Coin, 1 + pick(6), 0};
    }
    if (roll < 52) {
        return {Op::Ticks, 1 + pick(6), 0};
    }
    if (roll < 68) {
        const int kind = pick(static_cast<int>(kFaultKinds.size()));
        return {Op::Fault, kind, kind == 4 ? 6 + pick(10) : 1 + pick(4)};
    }
    if (roll < 71) {
        return {Op::Error, 1 + pick(20), 0};
    }
    if (roll < 74) {
        return {Op::Reset, 0, 0};
    }
    if (roll < 77) {
        return {Op::DeviceReset, 0, 0};
    }
    if (roll < 82) {
        return {Op::Inhibit, pick(7), 0};
    }
    if (roll < 85) {
        return {Op::Master, 1 + pick(2), 0};
    }
    if (roll < 87) {
        return {Op::Init, 0, 0};
    }
    if (roll < 89) {
        return {Op::Ini1, 0, 0};
    }
    if (roll < 93) {
        return {Op::Outage, 1 + pick(6), 0};
    }
    if (roll < 96) {
        return {Op::Reopen, 0, 0};
    }
    return {Op::Settle, 0, 0};
}

std::vector<Step> Smaller(const Step& s) {
    if ((s.op == Op::Ticks || s.op == Op::Outage) && s.a > 1) {
        return {{s.op, s.a / 2, s.b}};
    }
    if (s.op == Op::Fault && s.b > (s.a == 4 ? 6 : 1)) {
        return {{s.op, s.a, s.a == 4 ? 6 : s.b / 2}};
    }
    return {};
}

std::optional<soak::Violation> Play(const std::vector<Step>& steps) {
    return soak::RunSteps<CcTalkWorld>(steps, [] { return std::make_unique<CcTalkWorld>(); });
}

TEST(CcTalkSimulatorSoak, CoinsResetsAndLineFaultsCreditEachCoinOnce) {
    const soak::Tool<Step> tool{"ccTalk simulator", 40, DrawStep, Play, StepText, Smaller};
    soak::ExpectNoneFound(tool, soak::Budget::FromEnvironment(60));
}

// Scenarios the soak found, shrunk: INI1 keeps the counter the window knows, so a coin since its
// last poll, or one before its first, is credited and not taken for an earlier session's.
TEST(CcTalkSimulatorSoak, ShrunkScenariosCreditEachCoinOnce) {
    const std::pair<const char*, std::vector<Step>> cases[] = {
        {"a coin just before INI1", {{Op::Coin, 6, 0}, {Op::Ini1, 0, 0}}},
        {"a coin just after INI1", {{Op::Ini1, 0, 0}, {Op::Coin, 3, 0}}},
        {"INI1 while the Tester is unplugged", {{Op::Ini1, 0, 0}, {Op::Outage, 1, 0}}},
        {"six coins unpolled",
         {{Op::Coin, 3, 0},
          {Op::Coin, 3, 0},
          {Op::Coin, 5, 0},
          {Op::Coin, 5, 0},
          {Op::Coin, 2, 0},
          {Op::Coin, 2, 0}}},
        {"a coin right after the validator reset",
         {{Op::Coin, 4, 0}, {Op::DeviceReset, 0, 0}, {Op::Coin, 1, 0}}},
    };
    for (const auto& [what, steps] : cases) {
        const std::optional<soak::Violation> v = Play(steps);
        EXPECT_FALSE(v.has_value()) << what << ": " << (v ? v->what : "");
    }
}

} // namespace
} // namespace tolvan::simulators
