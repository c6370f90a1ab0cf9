// The changer simulator driven by random scenarios against the in-process virtual Tester: coins,
// payouts from nearly empty tubes, resets, outages, line faults, closing and reopening the window.
// After every step no credit is negative and nothing is credited beyond what went in; once the bus
// is quiet the books balance exactly: credit shown + change paid + goods vended + credit written off
// (by a restart, Clear or closing) + coins of answers reported lost = the ledger's cash in.
#include "kit/credit_text.h"
#include "mdb/lost_coins.h"
#include "mdb/sessions.h"
#include "simulators/changer_simulator.h"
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
    Coin,        // a: coin type 0..5
    Ticks,       // a: ticks of the window's timer
    Escrow,      // the changer's escrow lever: the credit is paid back
    Vend,        // a: price 1..3
    Dispense,    // the Dispense button: a coins of type b, no credit involved
    ClearCredit, // the Clear button
    Reset,       // the Reset button: the changer answers JUST RESET and is started again
    DeviceReset, // the changer resets by itself
    Outage,      // a: 0 the changer, 1 the Tester unplugged for b ticks, then replugged
    Fault,       // a: kind, b: the next b messages to the changer
    FaultRate,   // a: kind, b: per mille of the messages to the changer from now on
    Reopen,      // the window closed and opened again
    Settle,      // faults cleared, ticks until the bus is quiet
};

struct Step {
    Op op = Op::Ticks;
    int a = 0;
    int b = 0;
};

constexpr std::array<const char*, 6> kFaultKinds{"silence", "nak", "checksum", "drop", "split", "late"};
constexpr std::array<const char*, 13> kOpNames{"Coin",        "Ticks",  "Escrow",      "Vend",   "Dispense",
                                               "ClearCredit", "Reset",  "DeviceReset", "Outage", "Fault",
                                               "FaultRate",   "Reopen", "Settle"};
constexpr double kCent = 0.005;
constexpr int kSettleTicks = 15;

std::string StepText(const Step& s) {
    return "{Op::" + std::string(kOpNames[static_cast<std::size_t>(s.op)]) + ", " + std::to_string(s.a) +
           ", " + std::to_string(s.b) + "}";
}

// Tubes of two or three coins: payouts soon meet an empty tube.
sim::SimConfig SoakConfig(int firmwareMinor) {
    sim::SimConfig config = sim::SimConfig::Default();
    config.tester.firmwareMinor = static_cast<std::uint8_t>(firmwareMinor);
    for (std::size_t t = 0; t < config.changer->coins.size(); ++t) {
        config.changer->coins[t].count = config.changer->coins[t].tube ? 2 + static_cast<int>(t % 2) : 0;
    }
    return config;
}

class ChangerWorld {
public:
    explicit ChangerWorld(int firmwareMinor) : sim_(SoakConfig(firmwareMinor)) {
        bus().settings.Price1 = "1.20";
        bus().settings.Price2 = "0.35";
        bus().settings.Price3 = "2.00";
        bus().link.lost.observer = [this](std::span<const std::uint8_t> data) {
            lostCoins_ += LostCoins(data);
        };
        open();
    }

    void apply(const Step& s) {
        switch (s.op) {
        case Op::Coin:
            static_cast<void>(run("coin " + std::to_string(s.a)));
            break;
        case Op::Ticks:
            ticks(s.a);
            break;
        case Op::Escrow:
            static_cast<void>(run("escrow"));
            break;
        case Op::Vend:
            vend(s.a);
            break;
        case Op::Dispense: {
            const double before = sim_.ledger().coinsPaidValue();
            simulator_->dispense(bus(), s.b, s.a);
            serviceDispensed_ += sim_.ledger().coinsPaidValue() - before;
            break;
        }
        case Op::ClearCredit:
            if (simulator_->running()) {
                writtenOff_ += bus().changer.VmcCredit;
            }
            simulator_->clearCredit(bus());
            break;
        case Op::Reset:
            restart([this] { simulator_->reset(bus()); });
            break;
        case Op::DeviceReset:
            restart([this] { static_cast<void>(run("reset changer")); });
            break;
        case Op::Outage: {
            const std::string device = s.a == 0 ? "changer" : "tester";
            restart([&] {
                static_cast<void>(run("unplug " + device));
                ticks(s.b);
                static_cast<void>(run("replug " + device));
            });
            break;
        }
        case Op::Fault:
            static_cast<void>(run("fault " + std::string(kFaultKinds[static_cast<std::size_t>(s.a)]) +
                                  " next " + std::to_string(s.b) + " at changer"));
            break;
        case Op::FaultRate:
            static_cast<void>(run("fault " + std::string(kFaultKinds[static_cast<std::size_t>(s.a)]) +
                                  " prob " + std::to_string(s.b / 1000.0) + " at changer"));
            break;
        case Op::Reopen:
            settle();
            writtenOff_ += bus().changer.VmcCredit;
            ChangerSimulator::close(bus());
            open();
            break;
        case Op::Settle:
            settle();
            break;
        }
    }

    void finish() {
        settle();
        settled_ = true;
    }

    [[nodiscard]] std::optional<std::string> violation() {
        const double credit = bus().changer.VmcCredit;
        const sim::Ledger ledger = sim_.ledger();
        const double in = ledger.coinsInValue() + ledger.billsStackedValue();
        const double out = credit + (ledger.coinsPaidValue() - serviceDispensed_) + vended_ + writtenOff_;
        const std::string books = "credit " + FormatCredit(credit) + " + paid " +
                                  FormatCredit(ledger.coinsPaidValue() - serviceDispensed_) + " + vended " +
                                  FormatCredit(vended_) + " + written off " + FormatCredit(writtenOff_) +
                                  " + lost " + FormatCredit(lostCoins_) + " against cash in " +
                                  FormatCredit(in);
        if (credit < -kCent || simulator_->view().credit.find('-') != std::string::npos) {
            return "negative credit: " + books;
        }
        // An escrow request pays out in the tick that follows at once; until then the credit is not shown.
        if (simulator_->running() && simulator_->pendingAction() == kNoAction &&
            simulator_->view().credit != FormatCredit(credit)) {
            return "shown " + simulator_->view().credit + ", booked " + FormatCredit(credit);
        }
        if (out > in + kCent) {
            return "more booked than went in: " + books;
        }
        if (settled_ && std::abs(out + lostCoins_ - in) > kCent) {
            return "books do not balance: " + books;
        }
        if (settled_ && !simulator_->running()) {
            return "the changer is not running again once it answers";
        }
        return std::nullopt;
    }

private:
    mdb::Bus& bus() { return sim_.bus; }
    std::string run(const std::string& line) { return sim_.tester.execute(line); }

    void open() {
        simulator_ = std::make_unique<ChangerSimulator>(
            ChangerSimulatorSettings{0, 0, 0, tolvan::test::NumberedTexts()});
        bus().link.tester.TesterReadMode = 0; // as the window opens it
        simulator_->start(bus(), mdb::OpenChangerSession(bus(), 1));
    }
    // One tick at a time: a restart outside the test mode writes off the credit held before it.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            const double credit = bus().changer.VmcCredit;
            const std::size_t lines = simulator_->view().commandLog.size();
            sim_.clock.advance(
                platform::Milliseconds{simulator_->view().timerMs > 0 ? simulator_->view().timerMs : 200});
            simulator_->tick(bus());
            if (restarted(lines)) {
                writtenOff_ += credit;
            }
        }
    }
    // Whether the lines logged since the log held `lines` show a restart.
    [[nodiscard]] bool restarted(std::size_t lines) const {
        const ChangerSimulatorView& v = simulator_->view();
        const std::size_t fresh =
            v.commandLog.size() >= lines ? v.commandLog.size() - lines : v.commandLog.size();
        for (std::size_t i = 0; i < fresh && i < v.answerLog.size(); ++i) {
            if (v.commandLog[i] == "T281" && v.answerLog[i] == "OK") {
                return true;
            }
        }
        return false;
    }
    void settle() {
        static_cast<void>(run("fault clear"));
        ticks(kSettleTicks);
    }
    // Device trouble on a quiet bus, then time for the restart.
    template <typename Trouble>
    void restart(Trouble trouble) {
        settle();
        trouble();
        ticks(kSettleTicks);
    }
    void vend(int price) {
        if (!simulator_->running()) {
            return;
        }
        const std::array<std::string, 3> prices{bus().settings.Price1, bus().settings.Price2,
                                                bus().settings.Price3};
        const double value = std::stod(prices[static_cast<std::size_t>(price - 1)]);
        if (bus().changer.VmcCredit + 1e-8 < value) {
            return;
        }
        simulator_->vend(bus(), price);
        const auto& log = simulator_->view().commandLog;
        if (!log.empty() && log.front() == "T287") {
            vended_ += value;
        }
    }
    // Coins of a lost POLL answer.
    double LostCoins(std::span<const std::uint8_t> a) const {
        double value = 0;
        for (const double coin : mdb::CoinsOfLostAnswer(a, sim_.bus.changer)) {
            value += coin;
        }
        return value;
    }

    test::SimBus sim_;
    std::unique_ptr<ChangerSimulator> simulator_;
    double vended_ = 0;
    double writtenOff_ = 0;
    double serviceDispensed_ = 0;
    double lostCoins_ = 0;
    bool settled_ = false;
};

Step DrawStep(std::mt19937_64& r, const std::vector<int>& faultKinds) {
    const auto pick = [&r](int n) { return static_cast<int>(r() % static_cast<std::uint64_t>(n)); };
    const int roll = pick(100);
    if (roll < 30) {
        return {Op::Coin, pick(6), 0};
    }
    if (roll < 52) {
        return {Op::Ticks, 1 + pick(6), 0};
    }
    if (roll < 58) {
        return {Op::Escrow, 0, 0};
    }
    if (roll < 68) {
        return {Op::Vend, 1 + pick(3), 0};
    }
    if (roll < 71) {
        return {Op::Dispense, 1 + pick(3), 1 + pick(4)};
    }
    if (roll < 73) {
        return {Op::ClearCredit, 0, 0};
    }
    if (roll < 76) {
        return {Op::Reset, 0, 0};
    }
    if (roll < 79) {
        return {Op::DeviceReset, 0, 0};
    }
    if (roll < 82) {
        return {Op::Outage, pick(2), 1 + pick(6)};
    }
    if (roll < 85) {
        return {Op::Reopen, 0, 0};
    }
    if (roll < 88) {
        return {Op::Settle, 0, 0};
    }
    if (faultKinds.empty()) {
        return {Op::Ticks, 1, 0};
    }
    const int kind = faultKinds[static_cast<std::size_t>(pick(static_cast<int>(faultKinds.size())))];
    if (roll < 96) {
        return {Op::Fault, kind, 1 + pick(3)};
    }
    return {Op::FaultRate, kind, 10 + pick(50)};
}

std::vector<Step> Smaller(const Step& s) {
    std::vector<Step> out;
    if (s.op == Op::Ticks && s.a > 1) {
        out.push_back({s.op, s.a / 2, s.b});
    }
    if ((s.op == Op::Fault || s.op == Op::Dispense || s.op == Op::Outage) && s.b > 1) {
        out.push_back({s.op, s.a, s.b / 2});
    }
    if (s.op == Op::FaultRate) {
        out.push_back({Op::Fault, s.a, 1});
    }
    return out;
}

// faultKinds: the line faults drawn (indices into kFaultKinds), none for a clean line.
soak::Tool<Step> ChangerTool(int firmwareMinor, std::vector<int> faultKinds) {
    soak::Tool<Step> tool;
    tool.name = std::string("changer simulator, firmware 2.") + std::to_string(firmwareMinor) +
                (faultKinds.empty() ? "" : ", line faults");
    tool.steps = 40;
    tool.draw = [faultKinds = std::move(faultKinds)](std::mt19937_64& r) { return DrawStep(r, faultKinds); };
    tool.run = [firmwareMinor](const std::vector<Step>& steps) {
        return soak::RunSteps<ChangerWorld>(
            steps, [firmwareMinor] { return std::make_unique<ChangerWorld>(firmwareMinor); });
    };
    tool.text = StepText;
    tool.smaller = Smaller;
    return tool;
}

void ExpectNoViolation(int firmwareMinor, bool faults, int slice) {
    const soak::Budget budget = soak::Budget::FromEnvironment(slice);
    std::vector<int> kinds;
    if (faults) {
        kinds = {0, 1, 2, 3, 4, 5};
    }
    soak::ExpectNoneFound(ChangerTool(firmwareMinor, kinds), budget);
}

struct ShrunkCase {
    const char* what;
    int firmwareMinor;
    std::vector<Step> steps;
};

void ExpectBooksKept(const std::vector<ShrunkCase>& cases) {
    for (const ShrunkCase& c : cases) {
        const std::optional<soak::Violation> v = soak::RunSteps<ChangerWorld>(
            c.steps, [&c] { return std::make_unique<ChangerWorld>(c.firmwareMinor); });
        EXPECT_FALSE(v.has_value()) << c.what << ": " << (v ? v->what : "");
    }
}

// Scenarios the soak found, shrunk.
TEST(ChangerSimulatorSoak, ShrunkScenariosKeepTheBooks) {
    ExpectBooksKept({
        {"a payout right after the Dispense button emptied a tube",
         7,
         {{Op::Dispense, 3, 4}, {Op::Coin, 5, 0}, {Op::Escrow, 0, 0}}},
        {"a payout right after the Dispense button took some of a tube",
         7,
         {{Op::Coin, 2, 0}, {Op::Coin, 2, 0}, {Op::Coin, 2, 0}, {Op::Dispense, 3, 1}, {Op::Escrow, 0, 0}}},
        {"the escrow lever soon after a vend's change emptied a tube",
         7,
         {{Op::Coin, 4, 0},
          {Op::Coin, 5, 0},
          {Op::Ticks, 1, 0},
          {Op::Vend, 1, 0},
          {Op::Coin, 3, 0},
          {Op::Coin, 3, 0},
          {Op::Coin, 5, 0},
          {Op::Escrow, 0, 0}}},
        {"a vend whose change the changer does not answer",
         6,
         {{Op::Coin, 5, 0}, {Op::Ticks, 1, 0}, {Op::Fault, 0, 3}, {Op::Vend, 1, 0}}},
        {"the escrow lever and a coin after the Dispense button took from its tube",
         7,
         {{Op::Coin, 4, 0}, {Op::Dispense, 1, 4}, {Op::Escrow, 0, 0}, {Op::Coin, 5, 0}}},
        {"a late coin answer at firmware 2.7, paid back",
         7,
         {{Op::Coin, 3, 0}, {Op::Fault, 5, 3}, {Op::Escrow, 0, 0}, {Op::Ticks, 1, 0}}},
    });
}

// A coin is credited, or counted in a lost answer: never neither.
TEST(ChangerSimulatorSoak, LineFaultsLoseNoCoinUncounted) {
    ExpectBooksKept({
        {"a damaged checksum, then a late answer, at firmware 2.7",
         7,
         {{Op::Fault, 2, 1}, {Op::Fault, 5, 1}, {Op::Coin, 5, 0}, {Op::Ticks, 1, 0}}},
        {"three silences and a NAK around a coin at firmware 2.7",
         7,
         {{Op::Fault, 0, 3}, {Op::Coin, 2, 0}, {Op::Fault, 1, 1}, {Op::Ticks, 2, 0}}},
        {"three silences and a NAK around a coin at firmware 2.6",
         6,
         {{Op::Fault, 0, 3}, {Op::Fault, 1, 1}, {Op::Coin, 0, 0}, {Op::Ticks, 3, 0}}},
    });
}

// A coin event reports its tube's count as it was when the coin came; polled after the Dispense
// button emptied that tube, it must not raise the count again for the change to ask the empty tube.
TEST(ChangerSimulatorSoak, AnOlderCoinEventDoesNotRefillAnEmptiedTube) {
    ExpectBooksKept({
        {"coin to a tube, Dispense button empties it, vend before the coin is polled",
         7,
         {{Op::Coin, 0, 0},
          {Op::Coin, 4, 0},
          {Op::Ticks, 1, 0},
          {Op::Coin, 2, 0},
          {Op::Dispense, 3, 2},
          {Op::Vend, 2, 0}}},
    });
}

// Late answers: a DISPENSE whose ACK waits behind late TUBE STATUS answers must not be sent
// again (the changer pays twice), and late coin answers are credited once.
TEST(ChangerSimulatorSoak, LateCoinAnswersAreCreditedOnce) {
    ExpectBooksKept({
        {"a late coin answer at firmware 2.6", 6, {{Op::Coin, 3, 0}, {Op::Fault, 5, 3}, {Op::Ticks, 1, 0}}},
        {"late answers during a vend's change at firmware 2.7",
         7,
         {{Op::Coin, 5, 0}, {Op::Ticks, 1, 0}, {Op::Fault, 5, 2}, {Op::Vend, 1, 0}}},
        {"a silence, then late answers around a coin",
         6,
         {{Op::Fault, 0, 1}, {Op::Fault, 5, 3}, {Op::Coin, 4, 0}, {Op::Ticks, 1, 0}}},
        {"a damaged checksum, then late answers around a coin",
         7,
         {{Op::Fault, 2, 1}, {Op::Fault, 5, 3}, {Op::Coin, 0, 0}, {Op::Ticks, 1, 0}}},
        {"split and late answers after the escrow lever",
         7,
         {{Op::Coin, 2, 0}, {Op::Escrow, 0, 0}, {Op::Fault, 4, 1}, {Op::Fault, 5, 3}, {Op::Ticks, 2, 0}}},
        {"split answers and a dropped byte before the escrow lever",
         6,
         {{Op::Fault, 4, 2}, {Op::Fault, 3, 1}, {Op::Coin, 4, 0}, {Op::Escrow, 0, 0}, {Op::Ticks, 2, 0}}},
        // The lost-link check's presence frame is answered after the late coin answer before it.
        {"damaged checksums, then a late coin answer during the lost-link check",
         7,
         {{Op::Fault, 2, 2}, {Op::Fault, 5, 1}, {Op::Coin, 0, 0}, {Op::Ticks, 1, 0}}},
        // The coin answer kept for the next poll survives the session reopened by the recovery.
        {"a coin answer kept for the next poll when the session is reopened",
         7,
         {{Op::Fault, 2, 1}, {Op::Coin, 1, 0}, {Op::Fault, 5, 3}, {Op::Ticks, 1, 0}}},
        // A lone ACK of the Dispense button's late DISPENSE is not the next TUBE STATUS's answer.
        {"late answers around the escrow lever and the Dispense button",
         6,
         {{Op::Coin, 5, 0}, {Op::Fault, 5, 3}, {Op::Escrow, 0, 0}, {Op::Dispense, 1, 4}, {Op::Ticks, 1, 0}}},
    });
}

// Bytes lost on the link, a changer that NAKs, two alike coins in a row.
TEST(ChangerSimulatorSoak, LostBytesRefusalsAndAlikeCoinsKeepTheBooks) {
    ExpectBooksKept({
        // Two TUBE STATUS answers without their checksum, glued to the third, read as one with a
        // matching checksum at the wrong place: the change asked coins the tube did not hold.
        {"tube readings cut by dropped bytes before a vend's change",
         7,
         {{Op::Coin, 4, 0}, {Op::Ticks, 1, 0}, {Op::Fault, 3, 2}, {Op::Vend, 2, 0}}},
        // Reset because it NAKed its recovery poll, the changer dropped the coin it held.
        {"silences, then NAKs while a coin waits",
         7,
         {{Op::Coin, 4, 0}, {Op::Fault, 0, 3}, {Op::Fault, 1, 3}, {Op::Ticks, 2, 0}}},
        // The answer cut before its checksum, whose last bytes happened to sum like one.
        {"three coins in an answer whose checksum byte was dropped",
         6,
         {{Op::Fault, 3, 1}, {Op::Coin, 3, 0}, {Op::Coin, 3, 0}, {Op::Coin, 4, 0}, {Op::Ticks, 1, 0}}},
        // Change paid from counts read before the Dispense button emptied a tube, the TUBE STATUS
        // before the change being damaged three times.
        {"the Dispense button, then damaged tube readings before a vend's change",
         7,
         {{Op::Coin, 5, 0}, {Op::Ticks, 1, 0}, {Op::Fault, 2, 3}, {Op::Dispense, 3, 4}, {Op::Vend, 2, 0}}},
        // Only event answers report what is gone when they are: the identification's text is no coin.
        {"the changer's identification without its checksum at firmware 2.7",
         7,
         {{Op::Fault, 3, 3}, {Op::Fault, 4, 3}, {Op::Fault, 4, 1}, {Op::Fault, 3, 1}, {Op::Ticks, 2, 0}}},
        {"two coins of one type to the cash box, one poll apart",
         6,
         {{Op::Coin, 0, 0}, {Op::Ticks, 1, 0}, {Op::Coin, 0, 0}}},
    });
}

TEST(ChangerSimulatorSoak, DeviceAndUserStepsKeepTheBooks) {
    ExpectNoViolation(7, false, 150);
}

TEST(ChangerSimulatorSoak, LineFaultsAtFirmware26) {
    ExpectNoViolation(6, true, 100);
}

TEST(ChangerSimulatorSoak, LineFaultsAtFirmware27) {
    ExpectNoViolation(7, true, 100);
}

} // namespace
} // namespace tolvan::simulators
