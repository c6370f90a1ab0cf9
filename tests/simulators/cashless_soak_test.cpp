// The cashless simulator driven by random scenarios against the in-process virtual Tester: cards,
// vends at the three prices, cancels, resets, refusals, line faults, closing and reopening. Funds
// shown are never negative and always what the window books; once the bus is quiet what the window
// charged for vends is what the reader's ledger took off the cards; and after any scenario a new
// card can still buy.
#include "kit/credit_text.h"
#include "simulators/cashless_simulator.h"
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
    Card,            // a: funds in tenths
    CardRemove,      // the card holder asks to end the session
    Price,           // a: price button 1..3
    VendCancel,      // the command dialog's Vend Cancel
    SessionComplete, // the Session Complete button
    Reset,           // the Reset button
    DeviceReset,     // the reader resets by itself
    Approve,         // a: 1 the reader approves vends within the funds, 0 it denies every vend
    Ticks,           // a: ticks of the window's timer
    Fault,           // a: kind, b: the next b messages to the reader
    Reopen,          // the window closed and opened again
    Settle,          // faults cleared, ticks until the bus is quiet
};

struct Step {
    Op op = Op::Ticks;
    int a = 0;
    int b = 0;
};

constexpr std::array<const char*, 6> kFaultKinds{"silence", "nak", "checksum", "drop", "split", "late"};
constexpr std::array<const char*, 12> kOpNames{
    "Card",        "CardRemove", "Price", "VendCancel", "SessionComplete", "Reset",
    "DeviceReset", "Approve",    "Ticks", "Fault",      "Reopen",          "Settle"};
constexpr double kCent = 0.005;
constexpr int kSettleTicks = 15;

std::string StepText(const Step& s) {
    return "{Op::" + std::string(kOpNames[static_cast<std::size_t>(s.op)]) + ", " + std::to_string(s.a) +
           ", " + std::to_string(s.b) + "}";
}

class CashlessWorld {
public:
    explicit CashlessWorld(int firmwareMinor) : sim_(Config(firmwareMinor)) {
        bus().settings.Price1 = "1.50";
        bus().settings.Price2 = "0.80";
        bus().settings.Price3 = "2.00";
        open();
    }

    void apply(const Step& s) {
        switch (s.op) {
        case Op::Card:
            static_cast<void>(run("card " + FormatCredit(s.a / 10.0)));
            break;
        case Op::CardRemove:
            static_cast<void>(run("card remove"));
            break;
        case Op::Price:
            simulator_->price(bus(), s.a);
            break;
        case Op::VendCancel:
            simulator_->vendCommand(bus(), kVendCancel);
            break;
        case Op::SessionComplete:
            simulator_->sessionComplete(bus());
            break;
        case Op::Reset:
            simulator_->reset(bus());
            break;
        case Op::DeviceReset:
            static_cast<void>(run("reset cashless"));
            break;
        case Op::Approve:
            static_cast<void>(run(std::string("cashless approve ") + (s.a != 0 ? "yes" : "no")));
            break;
        case Op::Ticks:
            ticks(s.a);
            break;
        case Op::Fault:
            static_cast<void>(run("fault " + std::string(kFaultKinds[static_cast<std::size_t>(s.a)]) +
                                  " next " + std::to_string(s.b) + " at cashless"));
            break;
        case Op::Reopen:
            settle();
            CashlessSimulator::close(bus());
            open();
            break;
        case Op::Settle:
            settle();
            break;
        }
    }

    // Settled books, then the liveness check: a new card buys at price 2.
    void finish() {
        static_cast<void>(run("cashless approve yes"));
        static_cast<void>(run("card remove"));
        settle();
        settled_ = true;
        if (violation()) {
            return;
        }
        static_cast<void>(run("card 5.00"));
        ticks(3);
        const double before = charged_;
        simulator_->price(bus(), 2);
        ticks(3);
        if (std::abs(charged_ - before - 0.80) > kCent) {
            dead_ = "a new card of 5.00 did not buy at 0.80 (funds " +
                    FormatCredit(simulator_->sessionFunds()) + ", state " + simulator_->view().readerState +
                    ")";
        }
    }

    [[nodiscard]] std::optional<std::string> violation() const {
        const double funds = simulator_->sessionFunds();
        const sim::Ledger ledger = sim_.ledger();
        const std::string books = "charged " + FormatCredit(charged_) + " against the reader's " +
                                  FormatCredit(ledger.spent()) + ", funds shown " + simulator_->view().credit;
        if (funds < -kCent) {
            return "negative funds: " + books;
        }
        if (simulator_->view().credit != FormatCredit(funds)) {
            return "shown " + simulator_->view().credit + ", booked " + FormatCredit(funds);
        }
        if (settled_ && std::abs(charged_ - ledger.spent()) > kCent) {
            return "charges do not match: " + books;
        }
        if (!dead_.empty()) {
            return dead_;
        }
        return std::nullopt;
    }

private:
    static sim::SimConfig Config(int firmwareMinor) {
        sim::SimConfig config = sim::SimConfig::Default();
        config.tester.firmwareMinor = static_cast<std::uint8_t>(firmwareMinor);
        return config;
    }
    mdb::Bus& bus() { return sim_.bus; }
    std::string run(const std::string& line) { return sim_.tester.execute(line); }

    void open() {
        simulator_ =
            std::make_unique<CashlessSimulator>(CashlessSimulatorSettings{0, tolvan::test::NumberedTexts()});
        simulator_->start(bus());
    }
    // One tick at a time: funds that go down with a fresh "Vend Approved" are what the window charged.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            const double funds = simulator_->sessionFunds();
            const std::size_t lines = simulator_->view().answerLog.size();
            sim_.clock.advance(
                platform::Milliseconds{simulator_->view().timerMs > 0 ? simulator_->view().timerMs : 200});
            simulator_->tick(bus());
            const auto& log = simulator_->view().answerLog;
            const std::size_t fresh = log.size() >= lines ? log.size() - lines : log.size();
            for (std::size_t l = 0; l < fresh; ++l) {
                if (log[l] == "Vend Approved") {
                    charged_ += funds - simulator_->sessionFunds();
                    break;
                }
            }
        }
    }
    void settle() {
        static_cast<void>(run("fault clear"));
        ticks(kSettleTicks);
    }

    test::SimBus sim_;
    std::unique_ptr<CashlessSimulator> simulator_;
    double charged_ = 0;
    bool settled_ = false;
    std::string dead_;
};

Step DrawStep(std::mt19937_64& r, const std::vector<int>& faultKinds) {
    const auto pick = [&r](int n) { return static_cast<int>(r() % static_cast<std::uint64_t>(n)); };
    const int roll = pick(100);
    if (roll < 14) {
        return {Op::Card, 5 + pick(46), 0};
    }
    if (roll < 20) {
        return {Op::CardRemove, 0, 0};
    }
    if (roll < 38) {
        return {Op::Price, 1 + pick(3), 0};
    }
    if (roll < 42) {
        return {Op::VendCancel, 0, 0};
    }
    if (roll < 46) {
        return {Op::SessionComplete, 0, 0};
    }
    if (roll < 49) {
        return {Op::Reset, 0, 0};
    }
    if (roll < 52) {
        return {Op::DeviceReset, 0, 0};
    }
    if (roll < 55) {
        return {Op::Approve, pick(3) == 0 ? 0 : 1, 0};
    }
    if (roll < 78) {
        return {Op::Ticks, 1 + pick(6), 0};
    }
    if (roll < 90) {
        return {Op::Fault, faultKinds[static_cast<std::size_t>(pick(static_cast<int>(faultKinds.size())))],
                1 + pick(3)};
    }
    if (roll < 94) {
        return {Op::Reopen, 0, 0};
    }
    return {Op::Settle, 0, 0};
}

std::vector<Step> Smaller(const Step& s) {
    if (s.op == Op::Ticks && s.a > 1) {
        return {{s.op, s.a / 2, 0}};
    }
    if (s.op == Op::Fault && s.b > 1) {
        return {{s.op, s.a, s.b / 2}};
    }
    return {};
}

std::optional<soak::Violation> Play(const std::vector<Step>& steps, int firmwareMinor = 7) {
    return soak::RunSteps<CashlessWorld>(
        steps, [firmwareMinor] { return std::make_unique<CashlessWorld>(firmwareMinor); });
}

void ExpectNoViolation(int firmwareMinor) {
    const soak::Budget budget = soak::Budget::FromEnvironment(150);
    const std::vector<int> kinds{0, 1, 2, 3, 4, 5};
    const soak::Tool<Step> tool{
        "cashless simulator, firmware 2." + std::to_string(firmwareMinor),
        40,
        [kinds](std::mt19937_64& r) { return DrawStep(r, kinds); },
        [firmwareMinor](const std::vector<Step>& steps) { return Play(steps, firmwareMinor); },
        StepText,
        Smaller};
    soak::ExpectNoneFound(tool, budget);
}

TEST(CashlessSimulatorSoak, CardsVendsResetsAndFaultsKeepTheCharges) {
    ExpectNoViolation(7);
}

TEST(CashlessSimulatorSoak, CardsVendsResetsAndFaultsKeepTheChargesAtFirmware26) {
    ExpectNoViolation(6);
}

void ExpectChargesKept(const std::vector<std::pair<const char*, std::vector<Step>>>& cases,
                       int firmwareMinor = 7) {
    for (const auto& [what, steps] : cases) {
        const std::optional<soak::Violation> v = Play(steps, firmwareMinor);
        EXPECT_FALSE(v.has_value()) << what << ": " << (v ? v->what : "");
    }
}

// Scenarios the soak found, shrunk.
TEST(CashlessSimulatorSoak, ShrunkScenariosKeepTheCharges) {
    ExpectChargesKept({
        {"the card holder ends the session while a vend is asked for",
         {{Op::Card, 44, 0}, {Op::Ticks, 1, 0}, {Op::CardRemove, 0, 0}, {Op::Price, 2, 0}}},
        {"Session Complete before the vend's approval came",
         {{Op::Card, 20, 0}, {Op::Ticks, 1, 0}, {Op::Price, 3, 0}, {Op::SessionComplete, 0, 0}}},
        {"a damaged checksum on the JUST RESET",
         {{Op::Fault, 2, 1}, {Op::DeviceReset, 0, 0}, {Op::Ticks, 1, 0}}},
        {"a NAK while the reader is started again",
         {{Op::Fault, 2, 3}, {Op::Reset, 0, 0}, {Op::Ticks, 2, 0}, {Op::Fault, 1, 1}, {Op::Ticks, 1, 0}}},
        {"the reader silent while it is started again after a reset",
         {{Op::Reset, 0, 0}, {Op::Ticks, 1, 0}, {Op::Fault, 0, 3}, {Op::Ticks, 1, 0}}},
        {"Vend Cancel before the vend's approval came",
         {{Op::Card, 26, 0}, {Op::Ticks, 1, 0}, {Op::Price, 2, 0}, {Op::VendCancel, 0, 0}}},
    });
}

// An approval the emulated reader queued before the vend ended (VEND CANCEL, answered Vend Denied)
// or its session did (SESSION COMPLETE, whose answer was cut) is never sent: else the next vend
// takes that approval's amount (2.00) for its own (1.50), or the window, which never saw the
// session end, charges a vend the reader no longer books.
TEST(CashlessSimulatorSoak, AnApprovalQueuedBeforeTheVendEndedIsNotTaken) {
    ExpectChargesKept({
        {"Vend Cancel, then another price before the old approval came",
         {{Op::Card, 33, 0},
          {Op::Ticks, 1, 0},
          {Op::Price, 3, 0},
          {Op::VendCancel, 0, 0},
          {Op::Price, 1, 0}}},
        {"Session Complete with its answer cut while the approval waits",
         {{Op::Card, 45, 0},
          {Op::Ticks, 1, 0},
          {Op::Price, 3, 0},
          {Op::Fault, 3, 1},
          {Op::SessionComplete, 0, 0}}},
    });
}

// A JUST RESET that reaches the window late or without its last byte counts as a lost answer (the
// Tester acknowledged it at 2.7) and is never seen again: after a lost answer the window starts
// the reader again, or it would never take a card.
TEST(CashlessSimulatorSoak, ALateOrCutJustResetStillRestartsTheReader) {
    ExpectChargesKept({
        {"late answers around the Reset button", {{Op::Fault, 5, 3}, {Op::Reset, 0, 0}}},
        {"the JUST RESET's last byte dropped",
         {{Op::Fault, 3, 1}, {Op::DeviceReset, 0, 0}, {Op::Ticks, 1, 0}}},
        {"a dropped byte, then late answers around the Reset button",
         {{Op::Fault, 3, 1}, {Op::Fault, 5, 3}, {Op::Reset, 0, 0}}},
        {"the JUST RESET's last byte dropped after a Vend Cancel",
         {{Op::Fault, 0, 1},
          {Op::DeviceReset, 0, 0},
          {Op::VendCancel, 0, 0},
          {Op::Fault, 3, 1},
          {Op::Ticks, 1, 0}}},
        {"the cut JUST RESET counted lost in the Vend Cancel's exchange",
         {{Op::DeviceReset, 0, 0}, {Op::Fault, 3, 1}, {Op::Ticks, 1, 0}, {Op::VendCancel, 0, 0}}},
        {"the cut JUST RESET counted lost in the Session Complete's exchange",
         {{Op::Fault, 3, 1}, {Op::DeviceReset, 0, 0}, {Op::Ticks, 1, 0}, {Op::SessionComplete, 0, 0}}},
        {"NAKs, then the cut JUST RESET counted lost in the Session Complete's exchange",
         {{Op::Fault, 1, 3},
          {Op::Fault, 3, 1},
          {Op::DeviceReset, 0, 0},
          {Op::Ticks, 2, 0},
          {Op::SessionComplete, 0, 0}}},
        {"silence, then the cut JUST RESET counted lost in the Vend Cancel's exchange",
         {{Op::Fault, 0, 3},
          {Op::Fault, 3, 1},
          {Op::DeviceReset, 0, 0},
          {Op::Ticks, 2, 0},
          {Op::VendCancel, 0, 0}}},
    });
}

// At 2.7 an answer cut on the link is gone; the next command's answer that comes behind it is not
// its rest. Taken as one answer with it, the JUST RESET or BEGIN SESSION cut was never counted
// lost, and the window kept a session the reader had ended, or the reader waited unstarted.
TEST(CashlessSimulatorSoak, AnAnswerCutOnTheLineIsNotJoinedToTheNextOne) {
    ExpectChargesKept({
        {"a JUST RESET and the Vend Denied behind it cut after the Reset button",
         {{Op::Card, 23, 0},
          {Op::Ticks, 1, 0},
          {Op::Reset, 0, 0},
          {Op::Price, 3, 0},
          {Op::Fault, 3, 3},
          {Op::Ticks, 2, 0}}},
        {"the same with a vend at another price",
         {{Op::Card, 44, 0},
          {Op::Ticks, 1, 0},
          {Op::Reset, 0, 0},
          {Op::Price, 1, 0},
          {Op::Fault, 3, 2},
          {Op::Ticks, 2, 0}}},
        {"a BEGIN SESSION cut, then the session cancel request",
         {{Op::Card, 9, 0}, {Op::Fault, 3, 3}, {Op::CardRemove, 0, 0}, {Op::Ticks, 1, 0}}},
        {"cut answers to Session Complete around a JUST RESET",
         {{Op::Fault, 3, 3},
          {Op::DeviceReset, 0, 0},
          {Op::Fault, 3, 3},
          {Op::SessionComplete, 0, 0},
          {Op::Fault, 3, 1},
          {Op::SessionComplete, 0, 0}}},
        {"late Reset answers, then a JUST RESET cut to half a pair before a vend",
         {{Op::Card, 19, 0},
          {Op::Ticks, 1, 0},
          {Op::Fault, 5, 2},
          {Op::Reset, 0, 0},
          {Op::Fault, 3, 2},
          {Op::Ticks, 1, 0},
          {Op::Price, 1, 0}}},
        {"late Vend Cancel answers, a JUST RESET cut to half a pair, then silence",
         {{Op::DeviceReset, 0, 0},
          {Op::Fault, 5, 3},
          {Op::VendCancel, 0, 0},
          {Op::Fault, 3, 3},
          {Op::Fault, 0, 1},
          {Op::Ticks, 3, 0}}},
        {"the same, then a damaged checksum",
         {{Op::DeviceReset, 0, 0},
          {Op::Fault, 5, 3},
          {Op::VendCancel, 0, 0},
          {Op::Fault, 3, 3},
          {Op::Fault, 2, 1},
          {Op::Ticks, 3, 0}}},
    });
}

// At 2.6 the PC's ACK goes to whatever answer the reader sent last: a late answer of an earlier
// command taken for the POLL's own and acknowledged takes the JUST RESET still on its way with it.
TEST(CashlessSimulatorSoak, ALateAnswerOfAnotherCommandIsNotAcknowledgedForThePoll) {
    ExpectChargesKept({{"late Session Complete answers after the Reset button",
                        {{Op::Reset, 0, 0}, {Op::Fault, 5, 2}, {Op::SessionComplete, 0, 0}}},
                       {"late Vend Cancel answers, then a JUST RESET without its last byte",
                        {{Op::Fault, 5, 3},
                         {Op::DeviceReset, 0, 0},
                         {Op::Fault, 3, 1},
                         {Op::VendCancel, 0, 0},
                         {Op::Ticks, 1, 0}}}},
                      6);
}

// At 2.6 an event answer like the one taken last is the reader sending it again, its ACK lost;
// after a RESET it is new: the JUST RESET that follows one taken before the reset starts the
// reader again instead of being acknowledged and dropped.
TEST(CashlessSimulatorSoak, AJustResetAfterAResetIsNotTakenForTheOneBefore) {
    ExpectChargesKept(
        {{"split and late answers around two Reset buttons",
          {{Op::Fault, 4, 2}, {Op::Reset, 0, 0}, {Op::Fault, 5, 2}, {Op::Ticks, 2, 0}, {Op::Reset, 0, 0}}}},
        6);
}

// An answer of data goes to the oldest exchange owed that can have it: a command answered by ACK
// alone never has one, nor has a frame sent again whose earlier send was answered otherwise; nor
// is an answer of data ever taken for such a command. At 2.7 every POLL answer is new, so sends of
// a POLL do not answer alike.
TEST(CashlessSimulatorSoak, AnAnswerOfDataGoesToAnExchangeThatCanHaveIt) {
    ExpectChargesKept({
        {"late Reset answers, one cut, then Session Complete",
         {{Op::Fault, 5, 2},
          {Op::Fault, 3, 1},
          {Op::Fault, 5, 1},
          {Op::Reset, 0, 0},
          {Op::SessionComplete, 0, 0}}},
        {"late POLL answers after a vend request and a session cancel request",
         {{Op::Card, 49, 0},
          {Op::Ticks, 1, 0},
          {Op::Price, 2, 0},
          {Op::CardRemove, 0, 0},
          {Op::Fault, 5, 2},
          {Op::Ticks, 1, 0}}},
    });
    ExpectChargesKept({{"late vend requests and POLLs, then silence",
                        {{Op::Card, 44, 0},
                         {Op::Ticks, 1, 0},
                         {Op::Fault, 5, 1},
                         {Op::Price, 2, 0},
                         {Op::Fault, 5, 3},
                         {Op::Fault, 0, 1},
                         {Op::Ticks, 3, 0}}}},
                      6);
}

// A session the VMC completes before it took the BEGIN SESSION never began: the reader does not
// report it afterwards, or the window would vend on a session's funds that are gone.
TEST(CashlessSimulatorSoak, ASessionCompletedBeforeItsBeginIsNotReported) {
    ExpectChargesKept({{"Session Complete before the first POLL, then another card",
                        {{Op::Card, 41, 0},
                         {Op::SessionComplete, 0, 0},
                         {Op::Ticks, 1, 0},
                         {Op::Card, 11, 0},
                         {Op::Price, 2, 0},
                         {Op::Ticks, 1, 0},
                         {Op::Price, 2, 0},
                         {Op::DeviceReset, 0, 0}}}},
                      6);
}

// At 2.6 an event answer taken is followed at once by another POLL; what that one brings (an
// approval) waits for the next tick. Session Complete ends the vend waiting for it whatever its own
// answer, so the approval that comes after the session's end is not charged.
TEST(CashlessSimulatorSoak, AnApprovalAfterSessionCompleteIsNotCharged) {
    ExpectChargesKept({{"a session cancel request, a vend request, split and cut answers",
                        {{Op::Card, 20, 0},
                         {Op::Ticks, 1, 0},
                         {Op::CardRemove, 0, 0},
                         {Op::Price, 2, 0},
                         {Op::Fault, 4, 2},
                         {Op::Fault, 3, 3},
                         {Op::Ticks, 1, 0}}}},
                      6);
}

// A lone ACK cut to its flag, then the VEND SUCCESS's ACK split by a pause: the two flags are not
// the single byte 01, or the window misses the ACK of a VEND SUCCESS the reader booked.
TEST(CashlessSimulatorSoak, TheAckOfVendSuccessBehindACutAckIsTaken) {
    ExpectChargesKept({{"late POLL answers and a cut ACK before Vend Success",
                        {{Op::Card, 34, 0},
                         {Op::Ticks, 1, 0},
                         {Op::Price, 1, 0},
                         {Op::Fault, 5, 3},
                         {Op::Fault, 3, 1},
                         {Op::Ticks, 1, 0}}}},
                      6);
}

// Half a pair waiting as the next frame goes out is a pair split by a pause, its other half still
// to come, unless it is an end flag after data, whose byte the line lost: a split ACK before
// Vend Success is read whole, and the Vend Success's own ACK after it.
TEST(CashlessSimulatorSoak, APairSplitBeforeTheNextFrameIsReadWhole) {
    ExpectChargesKept({{"a split ACK before Vend Success",
                        {{Op::Fault, 3, 1},
                         {Op::Ticks, 1, 0},
                         {Op::Card, 37, 0},
                         {Op::Settle, 0, 0},
                         {Op::Fault, 5, 2},
                         {Op::Fault, 4, 1},
                         {Op::Price, 2, 0},
                         {Op::Ticks, 1, 0}}}});
}

// At 2.6 a VEND SUCCESS behind late POLL answers and cut ones: what reaches the window for it is a
// single byte that is no ACK. The reader may have booked the vend, so the command is sent again
// (it books a vend once) and its ACK is what the window charges on.
TEST(CashlessSimulatorSoak, VendSuccessAnsweredByAnotherSingleByteIsSentAgain) {
    ExpectChargesKept({{"late and cut POLL answers before Vend Success, price 2",
                        {{Op::Card, 14, 0},
                         {Op::Ticks, 1, 0},
                         {Op::Price, 2, 0},
                         {Op::Fault, 5, 2},
                         {Op::Fault, 3, 3},
                         {Op::Ticks, 1, 0}}},
                       {"the same at price 3",
                        {{Op::Card, 44, 0},
                         {Op::Ticks, 1, 0},
                         {Op::Price, 3, 0},
                         {Op::Fault, 5, 2},
                         {Op::Fault, 3, 3},
                         {Op::Ticks, 1, 0}}},
                       {"three late POLL answers, price 1",
                        {{Op::Card, 18, 0},
                         {Op::Ticks, 1, 0},
                         {Op::Price, 1, 0},
                         {Op::Fault, 5, 3},
                         {Op::Fault, 3, 3},
                         {Op::Ticks, 1, 0}}}},
                      6);
}

} // namespace
} // namespace tolvan::simulators
