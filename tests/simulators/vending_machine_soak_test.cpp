// Customers and a service technician at the vending machine for thousands of steps a seeded
// generator picks: coins, bills, cards with funds, products, the escrow lever, device resets, NAKs
// and silence at any device, and time passing. After every step every unit of money is accounted
// for; afterwards the machine still sells once the devices answer. A failing run is cut down to
// the fewest steps that still fail, to be kept as a case of its own.
#include "tests/simulators/vending_fixture.h"
#include "tests/support/scenario_soak.h"
#include "tests/support/soak_expect.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <iostream>
#include <random>

namespace tolvan::simulators {
namespace {

// Draws one line in the form VendingFixture::play accepts. The thresholds compared with what are
// cumulative percentages: 18 for coins, 6 for bills, 6 for cards, 4 for card removal, 14 for
// products, 4 for the lever, 12 for resets, plugs and faults, 2 for faults at a rate included in
// them, then clears, and the remainder for waits. A changed threshold, an added pick or a new
// order of picks gives each seed other steps, so the seeds named in the tests below would no
// longer meet the situations they are listed for.
std::string RandomStep(std::mt19937& random) {
    // Both bounds of uniform_int_distribution are inclusive, hence n - 1: pick(6) gives 0 to 5.
    // The result is used directly as an array index below, so n has to match the array's size and
    // must be at least 1.
    const auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    static const std::array<const char*, 3> kDevices{"changer", "bill", "cashless"};
    static const std::array<const char*, 4> kFunds{"0.50", "1.00", "2.00", "5.00"};
    static const std::array<int, 4> kTicks{1, 4, 16, 40};
    // Device and fault are drawn before the kind of step, even for steps that use neither. The
    // first three picks thus have the same role in each call, whichever branch is taken
    // afterwards.
    const std::string device = kDevices[static_cast<std::size_t>(pick(3))];
    const std::string fault = pick(2) == 0 ? "nak" : "silence";
    const int what = pick(100);
    if (what < 18) {
        // Coin types 0 to 5 match the six entries of kDefaultTubes. Types 0 and 5 start there with
        // a count of 0, so the draw covers types that begin with coins in the tube and types that
        // begin with none.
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
        // Products are numbered from 1, hence 1 + pick(3) for buttons 1 to 3, the ones
        // VendingFixture gives prices of 1.30, 0.80 and 2.00. The button is drawn without regard
        // to the credit, so presses with too little money are part of the mix.
        return "vend " + std::to_string(1 + pick(3));
    }
    if (what < 52) {
        return "escrow";
    }
    if (what < 55) {
        return "reset " + device;
    }
    if (what < 57) {
        // The direction is drawn independently of the device's present state, so a device may be
        // unplugged twice or replugged while connected. A device left unplugged at the end of a
        // run is reconnected by stillVends.
        return (pick(2) == 0 ? "unplug " : "replug ") + device;
    }
    if (what < 64) {
        // A value of 60, for example, lands here because it is at least 57 and below 64, and with
        // picks of nak, 2 and bill it gives "fault nak next 3 at bill". The count runs from 1 to
        // 6.
        return "fault " + fault + " next " + std::to_string(1 + pick(6)) + " at " + device;
    }
    if (what < 66) {
        return "fault " + fault + " prob 0.2 at " + device;
    }
    if (what < 69) {
        return "fault clear";
    }
    // Values 69 to 99 end here, 31 in 100. The four waits average 15.25 ticks, so a run of 4000
    // steps has about 1240 waits and some 18,900 ticks of them. Short waits let steps land in the
    // middle of an exchange with a device, long ones let it finish.
    return "ticks " + std::to_string(kTicks[static_cast<std::size_t>(pick(4))]);
}

// The money error after the first step that broke the balance, or after the final sale; empty
// when none did.
std::string Play(const Steps& steps, int payoutMode, std::size_t* failedAt = nullptr) {
    // A new fixture for each call gives every replay the same prices, tubes and empty history.
    // Shrink relies on this: it compares step lists by playing them one after another, and state
    // left by an earlier run would blur which steps matter.
    VendingFixture f(sim::SimConfig::Default(), payoutMode);
    // The machine runs 16 ticks before the first step, and the waits in the kept step lists count
    // from there. Changing this number shifts all those lists against the machine's polling.
    f.ticks(16);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        static_cast<void>(f.play(steps[i])); // a card refused while a session is open is part of it
        // The balance is checked between steps, not between ticks: "ticks 40" is checked once,
        // after its last tick. Money on its way is no error, because moneyError subtracts what is
        // still queued: a coin of 1.00 the changer has not yet reported adds 1.00 to the coins
        // taken in and 1.00 to the queued money, so both sides stay equal. A lost answer counts as
        // an error too, even with the sums in balance.
        if (std::string error = f.moneyError(); !error.empty()) {
            // The index is written only when a step breaks the balance. A failure found after the
            // last step leaves the caller's value alone, so callers set it to steps.size()
            // beforehand to tell the two apart.
            if (failedAt != nullptr) {
                *failedAt = i;
            }
            return error;
        }
    }
    // This has to come after the loop, since it changes the run: it clears the faults, replugs the
    // three devices and lets 320 ticks pass before it inserts a coin and presses button 2. With no
    // other credit, a coin of 1.00 against the price of 0.80 leaves 0.20 of change, so a machine
    // that cannot pay change can fail here although its sums are right.
    if (!f.stillVends()) {
        return "no sale once the devices answer";
    }
    // The recovery and the sale move money as well. Whatever the machine books late, once the
    // faults are gone, is checked here, which matters for lists that end in the middle of an
    // exchange.
    return f.moneyError();
}

// The fewest steps that still fail: ever smaller pieces left out while it keeps failing, then
// neighbouring waits joined into one.
Steps Shrink(Steps steps, int payoutMode) {
    // Pieces shrink by integer halving: ten steps are tried in pieces of 5, 2 and 1, and then 1 /
    // 2 gives 0 and ends the loop. A list of one step starts at 0 and is returned as it is, so a
    // failing list is not cut to nothing.
    for (std::size_t piece = steps.size() / 2; piece >= 1; piece /= 2) {
        for (std::size_t at = 0; at < steps.size();) {
            Steps fewer = steps;
            // The last piece may be shorter than the others. With 7 steps and pieces of 3, the one
            // at 6 would end at 9 and is clipped to 7, which keeps the erase inside the list.
            const auto end = std::min(at + piece, fewer.size());
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(at),
                        fewer.begin() + static_cast<std::ptrdiff_t>(end));
            // Any error text counts as still failing, not just the first one seen, so the cut list
            // may end up showing another imbalance than the full run did. Each try plays the whole
            // shorter list, with the final sale when the balance holds.
            if (!Play(fewer, payoutMode).empty()) {
                // The position stays where it is after a successful cut, because the steps behind
                // the removed piece have moved up to it. Advancing here as well would skip them
                // untested.
                steps = std::move(fewer);
            } else {
                at += piece;
            }
        }
    }
    // Gives the length of a wait and 0 for any other step, so a result above 0 identifies a wait.
    // The prefix is tested first because std::stoi throws on text without a number, such as the
    // end of "escrow".
    const auto ticks = [](const std::string& step) {
        return step.rfind("ticks ", 0) == 0 ? std::stoi(step.substr(6)) : 0;
    };
    // Written as at + 1 < size rather than at < size - 1, because the size is unsigned and an
    // empty list would wrap around to a huge bound.
    for (std::size_t at = 0; at + 1 < steps.size();) {
        Steps joined = steps;
        if (ticks(steps[at]) > 0 && ticks(steps[at + 1]) > 0) {
            joined[at] = "ticks " + std::to_string(ticks(steps[at]) + ticks(steps[at + 1]));
            joined.erase(joined.begin() + static_cast<std::ptrdiff_t>(at) + 1);
            // Joining keeps the number of ticks but drops the balance check between the two waits.
            // An imbalance that shows only at that point and is gone by the end of the second wait
            // would vanish, so the joined list is played before it is accepted.
            if (!Play(joined, payoutMode).empty()) {
                steps = std::move(joined);
                // Staying at the same position lets the joined wait take in the next one: "ticks
                // 16", "ticks 4", "ticks 1" becomes "ticks 20", "ticks 1" and then "ticks 21".
                continue;
            }
        }
        ++at;
    }
    return steps;
}

// Plays a seed's random steps; a failure is cut down to its fewest steps and reported with them.
void SoakSeed(std::uint32_t seed) {
    constexpr int kSteps = 4000;
    const int payoutMode = seed % 2 == 0 ? 2 : 0; // change by alternative payout or by DISPENSE
    // The trace stays active until the function returns and so is attached to the failure at its
    // end. Seed and payout mode are not part of the printed steps, yet the mode is needed to play
    // them again.
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", payout mode " << payoutMode);
    // The seed alone decides the steps. The engine's output is fixed by the C++ standard, but the
    // way uniform_int_distribution maps it to a range is left to the library, so the same seed can
    // give other steps with another standard library.
    std::mt19937 random(seed);
    Steps steps;
    for (int i = 0; i < kSteps; ++i) {
        // All steps are drawn before any is played, so the machine's behaviour has no influence on
        // the draw, and the list can be cut and replayed without the generator.
        steps.push_back(RandomStep(random));
    }
    // Starts one past the last index, which Play leaves in place when the steps themselves kept
    // the balance and the failure came from the final sale or the check after it.
    std::size_t failedAt = steps.size();
    const std::string error = Play(steps, payoutMode, &failedAt);
    if (error.empty()) {
        return;
    }
    // Steps after the one that broke the balance were not played and cannot matter. A break at
    // index 37 leaves 38 steps, so Shrink begins with pieces of 19 rather than 2000. When the
    // failure came after the steps, all 4000 are kept, since each of them may have led to it.
    if (failedAt < steps.size()) {
        steps.resize(failedAt + 1);
    }
    const Steps fewest = Shrink(steps, payoutMode);
    std::string shrunk;
    for (const std::string& step : fewest) {
        // Each step is quoted and followed by a comma, so the output can be pasted into a Steps
        // list like the ones in the tests below.
        shrunk += "\"" + step + "\", ";
    }
    // The cut list is played again for its message, because its error can differ from the one of
    // the full run. ADD_FAILURE does not end the test, so a caller's remaining seeds still run.
    ADD_FAILURE() << Play(fewest, payoutMode) << "\nsteps: " << shrunk;
}

// The seeds that meet a bill stacked just before its validator resets (the case below).
constexpr std::array<std::uint32_t, 4> kStackedBeforeReset{2, 6, 16, 19};

// Of the seeds 1 to 20, sixteen run here, 64,000 steps together: nine odd ones with payout mode 0
// and seven even ones with mode 2. The four left out are played in the next test, so a seed added
// to kStackedBeforeReset moves there and is not dropped.
TEST(VendingMachineSoak, EveryUnitOfMoneyStaysAccountedFor) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        if (std::find(kStackedBeforeReset.begin(), kStackedBeforeReset.end(), seed) ==
            kStackedBeforeReset.end()) {
            SoakSeed(seed);
        }
    }
}

// A bill whose ESCROW the validator acknowledged, reset before its "stacked" event was polled: the
// bill is in the stacker, and the machine that reads the stacker back books it, also when its own
// restart of the validator comes first; the emulator counts it as voided only until then.
TEST(VendingMachineSoak, ABillStackedBeforeAValidatorResetIsBookedOnce) {
    // The payout mode belongs to the case: it changes how the machine pays out and with that what
    // goes over the bus between the steps, so a list need not reach the same situation in the
    // other mode.
    struct Found {
        int payoutMode;
        Steps steps;
    };
    // The first three lists end with the reset itself. Play checks the balance directly after it,
    // while the bill is counted as voided or already booked, and the ticks inside stillVends then
    // give the machine time to read the stacker. The last check in Play fails if the bill was left
    // out or booked twice.
    const Found found[] = {
        {2, {"ticks 1046", "reset bill", "ticks 4", "bill 1", "ticks 16", "reset bill"}},
        {2, {"ticks 645", "reset bill", "ticks 5", "bill 0", "ticks 16", "reset bill"}},
        {0,
         {"ticks 4175", "unplug bill", "ticks 69", "unplug changer", "ticks 1261", "fault nak next 5 at bill",
          "ticks 158", "fault silence next 5 at bill", "ticks 5", "fault silence next 1 at bill", "ticks 144",
          "replug bill", "ticks 211", "bill 1", "ticks 2", "reset bill"}},
        // The machine restarts the validator before it polled the stacked event.
        {0, {"bill 1", "ticks 9", "unplug bill", "reset changer", "ticks 16"}},
        {2, {"fault silence next 5 at changer", "bill 1", "ticks 16", "unplug bill", "ticks 56"}},
    };
    // Comparing with an empty string rather than testing for emptiness puts the error text, with
    // its amounts, into the failure message.
    for (const Found& f : found) {
        EXPECT_EQ(Play(f.steps, f.payoutMode), "") << f.steps.size() << " steps";
    }
    // These seeds also run in full, because their 4000 steps go on long after the reset and mix
    // the booking with other faults. Seeds 2, 6 and 16 use payout mode 2, seed 19 mode 0.
    for (const std::uint32_t seed : kStackedBeforeReset) {
        SoakSeed(seed);
    }
}

// A POLL the validator NAKs every time is no idle poll: after runs of NAKs the stacker was read
// back while the bill's "stacked" event still waited in the validator, and the event booked the
// bill a second time when it came.
TEST(VendingMachineSoak, ABillIsReadBackFromTheStackerOnlyAfterTheValidatorIsIdle) {
    const Steps found[] = {
        {"bill 0", "ticks 16", "fault nak next 4 at bill", "fault silence next 5 at changer",
         "fault nak next 6 at bill", "fault nak next 5 at bill", "ticks 80"},
        {"ticks 661", "bill 1", "ticks 4", "fault nak next 4 at bill", "fault nak next 3 at bill",
         "fault nak next 5 at bill", "ticks 40", "fault nak next 4 at bill", "ticks 40"},
    };
    for (const Steps& steps : found) {
        EXPECT_EQ(Play(steps, 0), "") << steps.size() << " steps";
        // The final sale in Play would also give the event time to arrive, but only after "fault
        // clear" and replugging. The extra 80 ticks let it come with whatever faults are still
        // pending, and the balance is checked before anything is cleared. The unextended list is
        // played too, since it stops at the earlier moment.
        Steps later = steps;
        later.emplace_back("ticks 80"); // the event comes: still booked once
        EXPECT_EQ(Play(later, 0), "") << later.size() << " steps";
    }
    // Both seeds lie outside the range 1 to 20 of the first test, so this is the one place that
    // plays them. They are odd and therefore use payout mode 0, like the two lists above.
    for (const std::uint32_t seed : {29U, 35U}) {
        SoakSeed(seed);
    }
}

// A bill stacked while the validator was silent, then reset: the start-up's STACKER was NAK'd at
// every send and read as an empty stacker, and the bill was forgotten.
TEST(VendingMachineSoak, ABillStackedBeforeAResetIsBookedAfterANakdStackerRead) {
    struct Found {
        int payoutMode;
        Steps steps;
    };
    // None of these lists contains "fault clear", so the first one comes from stillVends. The
    // balance has to hold while faults are still set, and the bill has to be booked by the time
    // the final sale has gone through.
    const Found found[] = {
        {2,
         {"fault nak prob 0.2 at bill", "reset changer", "ticks 20", "bill 1", "ticks 16",
          "fault silence prob 0.2 at changer", "fault silence next 6 at bill", "fault nak prob 0.2 at bill",
          "reset bill", "ticks 40", "ticks 16", "reset bill"}},
        {0,
         {"fault nak prob 0.2 at changer", "coin 5", "ticks 10", "vend 3", "reset changer", "ticks 20",
          "bill 0", "fault nak prob 0.2 at bill", "fault nak prob 0.2 at bill", "ticks 16",
          "fault nak prob 0.2 at bill", "reset changer", "ticks 10"}},
        {2,
         {"fault nak prob 0.2 at bill",
          "ticks 40",
          "ticks 40",
          "ticks 1",
          "ticks 16",
          "ticks 40",
          "bill 0",
          "ticks 40",
          "ticks 4",
          "ticks 1",
          "ticks 1",
          "ticks 40",
          "fault nak prob 0.2 at changer",
          "ticks 40",
          "ticks 1",
          "ticks 16",
          "vend 3",
          "ticks 1",
          "coin 3",
          "ticks 16",
          "ticks 16",
          "ticks 4",
          "coin 0",
          "coin 0",
          "coin 2",
          "coin 1",
          "ticks 40",
          "ticks 40",
          "ticks 1",
          "vend 2",
          "ticks 1",
          "ticks 1",
          "ticks 1",
          "reset bill",
          "ticks 1",
          "fault silence next 5 at changer",
          "ticks 16",
          "ticks 16",
          "fault silence next 2 at changer",
          "ticks 1",
          "ticks 16",
          "fault nak prob 0.2 at bill",
          "ticks 1",
          "ticks 1",
          "bill 1",
          "reset changer",
          "ticks 20",
          "reset bill"}},
    };
    // The printed length tells the lists apart: 12, 13 or 48 steps.
    for (const Found& f : found) {
        EXPECT_EQ(Play(f.steps, f.payoutMode), "") << f.steps.size() << " steps";
    }
}

// The same steps on the scenario engine, in shorter scenarios: random seeds from scripts/soak.sh,
// failures shrunk by the engine (waits halved as well as steps left out).
namespace soak = tolvan::test::soak;

// Describes the scenario to the engine in terms of RandomStep and Play, so both kinds of soak draw
// from the same mix and judge by the same balance. Shrink has no part here. The payout mode is
// captured by value because the tool is returned and its functions run after this one has ended.
soak::Tool<std::string> VendingTool(int payoutMode) {
    soak::Tool<std::string> tool;
    tool.name = "vending machine, payout mode " + std::to_string(payoutMode);
    tool.steps = 200;
    tool.draw = [](std::mt19937_64& r) {
        // RandomStep takes the 32-bit engine, so each step gets its own, seeded with the low 32
        // bits of one draw. A step thus uses exactly one draw of r however many picks it makes. It
        // also means that a seed used here gives other steps than the same number given to
        // SoakSeed.
        std::mt19937 step(static_cast<std::uint32_t>(r()));
        return RandomStep(step);
    };
    tool.run = [payoutMode](const Steps& steps) -> std::optional<soak::Violation> {
        // As in SoakSeed, the start value marks a failure after the last step: for 200 steps, a
        // missing final sale is reported at 200, while a broken balance is reported at an index
        // from 0 to 199.
        std::size_t at = steps.size();
        std::string error = Play(steps, payoutMode, &at);
        if (error.empty()) {
            return std::nullopt;
        }
        return soak::Violation{at, std::move(error)};
    };
    tool.text = [](const std::string& step) { return "\"" + step + "\""; };
    // Offers a wait of half the length, rounded down: 40 gives 20, then 10, 5, 2 and 1. The test
    // for more than 1 ends the chain before a wait of 0 ticks. Other steps have nothing smaller
    // and give an empty list. The prefix must be tested first, as std::stoi would throw on a step
    // like "escrow".
    tool.smaller = [](const std::string& step) -> Steps {
        if (step.rfind("ticks ", 0) == 0 && std::stoi(step.substr(6)) > 1) {
            return {"ticks " + std::to_string(std::stoi(step.substr(6)) / 2)};
        }
        return {};
    };
    return tool;
}

// Each payout mode has its own test and its own tool, so a failure in one does not hide the other
// and the tool's name says which mode was played.
void ExpectNoViolation(int payoutMode) {
    soak::ExpectNoneFound(VendingTool(payoutMode), soak::Budget::FromEnvironment(10));
}

TEST(VendingMachineSoak, ScenariosKeepEveryUnitOfMoneyAccountedFor) {
    ExpectNoViolation(0);
}

TEST(VendingMachineSoak, AlternativePayoutScenariosKeepEveryUnitOfMoneyAccountedFor) {
    ExpectNoViolation(2);
}

// Found on a random seed (148016024012543, change by alternative payout): resets of every device,
// NAKs and silences at a rate at the changer and the reader, then the machine sells nothing once
// every device answers again (a coin of 1.00 and product 2): a SETUP the changer NAK'd at every
// send had been read as a changer without scaling, so no change could be paid.
TEST(VendingMachineSoak, AfterResetsAndFaultsAtARateTheMachineStillSells) {
    // The list contains no purchase: the sale is the one Play adds at the end. Faults at a rate
    // are set again after the only "fault clear" and are still there when the list ends, so the
    // machine has to recover during the 320 ticks stillVends allows.
    const Steps steps{"ticks 40",
                      "ticks 16",
                      "ticks 16",
                      "ticks 40",
                      "ticks 40",
                      "ticks 4",
                      "ticks 1",
                      "ticks 40",
                      "ticks 16",
                      "fault silence prob 0.2 at cashless",
                      "ticks 40",
                      "ticks 40",
                      "ticks 40",
                      "ticks 1",
                      "ticks 16",
                      "reset bill",
                      "ticks 40",
                      "ticks 1",
                      "fault nak prob 0.2 at cashless",
                      "ticks 4",
                      "ticks 4",
                      "reset changer",
                      "ticks 16",
                      "ticks 1",
                      "reset cashless",
                      "ticks 4",
                      "ticks 4",
                      "ticks 40",
                      "fault clear",
                      "ticks 4",
                      "ticks 4",
                      "reset changer",
                      "fault nak prob 0.2 at changer",
                      "ticks 16",
                      "bill 0",
                      "ticks 40",
                      "ticks 1",
                      "ticks 1",
                      "escrow",
                      "ticks 4",
                      "fault silence prob 0.2 at changer",
                      "ticks 40",
                      "ticks 4",
                      "ticks 4",
                      "fault nak next 2 at changer",
                      "ticks 16",
                      "fault silence prob 0.2 at changer",
                      "fault silence next 1 at changer",
                      "ticks 40",
                      "fault silence prob 0.2 at cashless",
                      "ticks 40",
                      "ticks 4",
                      "ticks 16",
                      "ticks 16",
                      "ticks 40",
                      "ticks 4"};
    // An empty result stands for both conditions, the sale and the balance after each step. A
    // machine that sold nothing would give "no sale once the devices answer" here, even with each
    // sum correct.
    EXPECT_EQ(Play(steps, 2), "");
}

// Runs the soak found, cut down: each failed before the fix it led to.
TEST(VendingMachineSoak, FoundStepListsStayInBalance) {
    // The text in what is printed when a case fails, since lists this long say little by
    // themselves. It names the behaviour that the case guards.
    struct Found {
        const char* what;
        int payoutMode;
        Steps steps;
    };
    // The waits are part of each case: changing one number moves all later steps against the
    // machine's polling, and the list may then pass without reaching its situation. In the first
    // list, a session the machine missed would show as funds the reader has granted but
    // sessionFunds lacks, which moneyError reports as a difference in the card funds.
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
        {"a coin's tube count polled after a payout asked the tube for a coin it no longer had",
         0,
         {"ticks 40",
          "bill 1",
          "ticks 16",
          "fault nak next 5 at changer",
          "coin 5",
          "ticks 32",
          "escrow",
          "ticks 40",
          "coin 5",
          "vend 2",
          "coin 5",
          "ticks 4",
          "bill 0",
          "ticks 33",
          "bill 0",
          "ticks 120",
          "bill 0",
          "coin 2",
          "coin 4",
          "ticks 40",
          "coin 1",
          "ticks 47",
          "coin 2",
          "ticks 5",
          "coin 3",
          "coin 1",
          "coin 2",
          "card 5.00",
          "ticks 33",
          "card remove",
          "fault nak prob 0.2 at cashless",
          "ticks 16",
          "fault clear",
          "ticks 56",
          "coin 2",
          "ticks 16",
          "coin 2",
          "ticks 4",
          "coin 0",
          "bill 1",
          "card 1.00",
          "card remove",
          "fault nak prob 0.2 at changer",
          "ticks 40",
          "vend 3",
          "ticks 16",
          "fault clear",
          "fault silence prob 0.2 at cashless",
          "ticks 5",
          "card 1.00",
          "coin 4",
          "ticks 1",
          "coin 4",
          "coin 0",
          "ticks 5",
          "vend 3",
          "ticks 40",
          "reset bill",
          "unplug cashless",
          "ticks 4",
          "vend 2",
          "coin 1",
          "coin 5",
          "ticks 80",
          "fault silence next 6 at changer",
          "ticks 2",
          "vend 2",
          "ticks 16",
          "fault nak next 1 at changer",
          "coin 5",
          "coin 5",
          "fault nak next 4 at cashless",
          "fault nak next 5 at cashless",
          "fault silence prob 0.2 at changer",
          "vend 3",
          "fault nak prob 0.2 at bill",
          "ticks 40",
          "coin 0",
          "ticks 4",
          "coin 3",
          "ticks 56",
          "coin 5",
          "vend 3",
          "ticks 4",
          "coin 2",
          "ticks 2",
          "coin 3",
          "ticks 1",
          "escrow",
          "reset bill",
          "ticks 40",
          "fault clear",
          "bill 1",
          "ticks 8",
          "coin 1",
          "fault silence next 6 at changer",
          "ticks 41",
          "coin 3",
          "coin 4",
          "ticks 4",
          "vend 3",
          "ticks 4",
          "unplug bill",
          "ticks 16",
          "reset changer",
          "ticks 96",
          "vend 1",
          "ticks 16",
          "escrow",
          "coin 5",
          "fault nak prob 0.2 at cashless",
          "ticks 130",
          "coin 2",
          "ticks 1",
          "coin 3",
          "coin 1",
          "ticks 16",
          "coin 3",
          "ticks 17",
          "replug cashless",
          "ticks 19",
          "fault silence next 6 at cashless",
          "ticks 17",
          "vend 1",
          "ticks 1",
          "coin 3",
          "ticks 1",
          "coin 0",
          "ticks 44",
          "coin 1",
          "coin 1",
          "ticks 65",
          "escrow",
          "ticks 4",
          "fault clear",
          "fault nak prob 0.2 at changer",
          "ticks 1",
          "coin 5",
          "coin 4",
          "ticks 2",
          "vend 2",
          "ticks 40",
          "vend 1",
          "ticks 4",
          "fault nak prob 0.2 at changer",
          "ticks 56",
          "coin 1",
          "ticks 209",
          "coin 2",
          "escrow",
          "ticks 56",
          "fault silence next 6 at changer",
          "fault silence next 5 at changer",
          "ticks 4",
          "coin 3",
          "ticks 16",
          "coin 2",
          "coin 2",
          "coin 2",
          "ticks 21",
          "coin 5",
          "ticks 120",
          "fault clear",
          "coin 1",
          "coin 1",
          "card 0.50",
          "ticks 32",
          "reset cashless",
          "coin 4",
          "ticks 37",
          "vend 2",
          "ticks 8",
          "card 0.50",
          "coin 1",
          "coin 4",
          "ticks 81",
          "vend 2",
          "ticks 78",
          "vend 2",
          "coin 5",
          "escrow",
          "ticks 40",
          "fault nak next 6 at cashless",
          "ticks 16",
          "coin 4",
          "ticks 32",
          "vend 2",
          "ticks 148",
          "coin 1",
          "ticks 101",
          "coin 5",
          "coin 1",
          "coin 4",
          "ticks 42",
          "coin 5",
          "ticks 4",
          "coin 4",
          "coin 4",
          "ticks 96",
          "coin 2",
          "escrow",
          "fault nak prob 0.2 at bill",
          "fault silence prob 0.2 at changer",
          "ticks 100",
          "escrow",
          "coin 5",
          "ticks 17",
          "coin 1",
          "ticks 4",
          "reset changer",
          "ticks 20",
          "reset changer",
          "ticks 4",
          "escrow",
          "ticks 84",
          "coin 4",
          "ticks 16",
          "card 1.00",
          "ticks 17",
          "escrow",
          "ticks 60",
          "reset changer",
          "ticks 37",
          "coin 4",
          "fault clear",
          "ticks 56",
          "coin 2",
          "ticks 2",
          "card 0.50",
          "ticks 56",
          "coin 2",
          "ticks 120",
          "card remove",
          "ticks 41",
          "coin 5",
          "ticks 4",
          "vend 1",
          "ticks 20",
          "card 5.00",
          "ticks 16",
          "fault silence next 4 at changer",
          "ticks 4",
          "coin 4",
          "ticks 40",
          "coin 5",
          "fault nak next 3 at changer",
          "ticks 3",
          "vend 3",
          "card remove",
          "coin 0",
          "ticks 10",
          "vend 3",
          "coin 5",
          "ticks 16",
          "coin 5",
          "vend 2",
          "ticks 1",
          "coin 0",
          "ticks 5",
          "coin 0",
          "ticks 16",
          "vend 3",
          "coin 5",
          "ticks 52",
          "coin 5",
          "ticks 62",
          "escrow",
          "coin 5",
          "coin 0",
          "ticks 36",
          "fault nak next 6 at changer",
          "ticks 37",
          "coin 3",
          "ticks 38",
          "coin 3",
          "ticks 16",
          "coin 1",
          "reset changer",
          "ticks 40",
          "coin 5",
          "coin 5",
          "ticks 1",
          "fault silence prob 0.2 at bill",
          "coin 5",
          "coin 5",
          "ticks 1",
          "coin 4",
          "coin 4",
          "ticks 1",
          "vend 1",
          "ticks 16",
          "coin 2",
          "coin 4",
          "ticks 5",
          "card 5.00",
          "coin 1",
          "ticks 130",
          "card remove",
          "ticks 119",
          "fault clear",
          "ticks 140",
          "coin 5",
          "ticks 40",
          "vend 2",
          "ticks 58",
          "coin 3",
          "reset changer",
          "fault nak next 4 at bill",
          "ticks 183",
          "coin 0",
          "ticks 16",
          "coin 0",
          "ticks 30",
          "fault silence next 4 at changer",
          "ticks 2",
          "reset changer",
          "ticks 69",
          "fault nak prob 0.2 at cashless",
          "ticks 20",
          "coin 5",
          "ticks 40",
          "coin 4",
          "vend 1",
          "reset changer",
          "ticks 1",
          "fault silence next 5 at changer",
          "ticks 57",
          "vend 2",
          "ticks 4",
          "card 0.50",
          "ticks 48",
          "fault nak prob 0.2 at bill",
          "ticks 33",
          "reset cashless",
          "ticks 85",
          "coin 3",
          "card 0.50",
          "ticks 1",
          "fault nak prob 0.2 at cashless",
          "ticks 2",
          "unplug changer",
          "ticks 66",
          "reset changer",
          "ticks 16",
          "card remove",
          "ticks 40",
          "fault silence next 6 at bill",
          "ticks 4",
          "replug bill",
          "ticks 88",
          "card 5.00",
          "ticks 40",
          "fault silence prob 0.2 at cashless",
          "vend 1",
          "ticks 4",
          "card remove",
          "ticks 195",
          "fault clear",
          "ticks 4",
          "fault silence next 3 at bill",
          "ticks 137",
          "fault nak prob 0.2 at bill",
          "ticks 20",
          "fault nak prob 0.2 at changer",
          "ticks 40",
          "card 5.00",
          "ticks 4",
          "bill 1",
          "ticks 222",
          "vend 3",
          "ticks 16",
          "bill 1",
          "ticks 40",
          "vend 3",
          "bill 1",
          "ticks 16",
          "vend 1",
          "ticks 59",
          "bill 0",
          "vend 3",
          "ticks 73",
          "vend 3",
          "ticks 20",
          "vend 3",
          "reset cashless",
          "ticks 37",
          "vend 1",
          "fault nak next 5 at changer",
          "ticks 20",
          "vend 3",
          "vend 1",
          "ticks 56",
          "vend 3",
          "ticks 20",
          "vend 3",
          "ticks 4",
          "vend 3",
          "ticks 5",
          "replug changer",
          "fault nak next 4 at bill",
          "ticks 16",
          "vend 1",
          "ticks 1",
          "vend 1",
          "ticks 44",
          "vend 1",
          "fault clear",
          "ticks 85",
          "vend 3",
          "coin 5",
          "coin 4",
          "ticks 40",
          "fault silence prob 0.2 at changer",
          "coin 4",
          "vend 2",
          "reset bill",
          "fault silence next 5 at changer",
          "coin 2",
          "vend 2",
          "ticks 64",
          "card 0.50",
          "ticks 56",
          "bill 1",
          "ticks 40",
          "vend 1",
          "escrow",
          "ticks 56",
          "vend 1",
          "coin 1",
          "ticks 20",
          "coin 1",
          "vend 3"}},
    };
    // The lists are independent, as Play builds a new machine for each, and EXPECT_EQ lets the
    // later ones run after a failure. Their order has no meaning, so a new case can go anywhere.
    for (const Found& f : found) {
        EXPECT_EQ(Play(f.steps, f.payoutMode), "") << f.what;
    }
}

} // namespace
} // namespace tolvan::simulators
