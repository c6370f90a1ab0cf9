// The ccTalk simulator against the in-process virtual Tester's ccTalk validator on virtual time:
// echo detection, start-up, credits once each, lost events, damaged answers, the command dialogs'
// changes read back, time-outs, and the end of the session. After each scenario the credit agrees
// with the validator's ledger.
#include "cctalk/cctalk_simulator.h"
#include "sim/in_process_link.h"
#include "tests/service/sim_bus.h"
#include "tests/simulators/log_lines.h"

#include <gtest/gtest.h>
#include <random>

namespace tolvan::simulators {
namespace {

// The index is the text number. Only the entries these tests depend on are filled: text 1 is the
// name under which the start-up is logged, and text 76 ends up in the window title.
std::vector<std::string> Texts() {
    std::vector<std::string> texts(96);
    texts[1] = "Start-up";
    texts[11] = "Coins";
    texts[76] = "ccTalk";
    texts[77] = "Exit";
    return texts;
}

// Changes only the echo and the number of sorter paths per coin; everything else stays at the
// simulator's default configuration.
sim::SimConfig WithCcTalk(sim::CcTalkEcho echo = sim::CcTalkEcho::Message, int paths = 1) {
    sim::SimConfig config = sim::SimConfig::Default();
    config.cctalk->echo = echo;
    config.cctalk->pathsPerCoin = paths;
    return config;
}

struct CcTalkFixture {
    // The first tick runs here, so a test body begins with echo detection and start-up already
    // done and can check the identification without a tick of its own.
    explicit CcTalkFixture(sim::SimConfig config = WithCcTalk())
        : sim(std::move(config)), simulator(CcTalkSimulatorSettings{0, 0, Texts(), "COM1"}) {
        simulator.tick(sim.bus);
    }
    // Moves the virtual clock by 200 ms before each tick, the same period the view reports as
    // `timerMs`. No test has to sleep.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            sim.clock.advance(platform::Milliseconds{200});
            simulator.tick(sim.bus);
        }
    }
    std::string run(const std::string& line) { return sim.tester.execute(line); }
    [[nodiscard]] bool logged(const std::string& c, const std::string& a) const {
        return test::Logged(simulator.view(), c, a);
    }
    [[nodiscard]] const CcTalkSimulatorView& view() const { return simulator.view(); }
    // Compares the credit with the validator's own count of accepted coins, so a coin credited
    // twice and a coin missed both show up.
    void creditAgreesWithLedger() const { EXPECT_EQ(view().credited, sim.ledger().ccTalkAccepted()); }

    test::SimBus sim;
    CcTalkSimulator simulator;
};

TEST(CcTalkSimulator, DetectsEachEchoAndStartsAndCreditsBehindIt) {
    struct Case {
        sim::CcTalkEcho echo;
        int detected;
    };
    // Five bytes is the length of a ccTalk message without data: destination, data length, source,
    // header and checksum. The whole frame is one byte longer, and the LastN echoes return just N
    // bytes.
    const Case cases[] = {
        {sim::CcTalkEcho::Message, 5}, {sim::CcTalkEcho::Frame, 6}, {sim::CcTalkEcho::Last4, 4},
        {sim::CcTalkEcho::Last3, 3},   {sim::CcTalkEcho::Last2, 2}, {sim::CcTalkEcho::Last1, 1},
    };
    for (const auto& c : cases) {
        CcTalkFixture f(WithCcTalk(c.echo));
        EXPECT_EQ(f.simulator.echo().detectedEchoLength, c.detected);
        EXPECT_TRUE(f.logged("Start-up", "OK ")) << c.detected;
        EXPECT_EQ(f.view().identification[0], "TLV") << c.detected;
        // A wrong echo length would shift the start of each answer, so a credited coin proves that
        // polls are read correctly behind the echo too.
        f.run("cctalk coin 3");
        f.ticks(2);
        EXPECT_EQ(f.view().credited, 1) << c.detected;
        f.creditAgreesWithLedger();
    }
}

// Each session takes the validator's event counter as it finds it: what an earlier window
// credited is not credited again, and a counter of 0 still shows a reset.
TEST(CcTalkSimulator, AWindowOpenedAgainCreditsOnlyTheCoinsOfItsOwnSession) {
    struct Case {
        const char* name;
        const char* betweenWindows;
        int creditedByFirst;
    };
    const Case cases[] = {{"the same validator", "", 2}, {"a reset validator", "cctalk reset", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CcTalkFixture f;
        f.run("cctalk coin 3");
        f.ticks(1);
        f.run("cctalk coin 5");
        f.ticks(2);
        EXPECT_EQ(f.view().credited, c.creditedByFirst);
        // Closing works on the bus alone. The first simulator object stays alive, and its view is
        // read again at the end for the sum.
        CcTalkSimulator::close(f.sim.bus);
        // An empty command means that nothing happens to the validator between the two windows.
        if (*c.betweenWindows != '\0') {
            ASSERT_EQ(f.run(c.betweenWindows), "ok");
        }
        CcTalkSimulator again(CcTalkSimulatorSettings{0, 0, Texts(), "COM1"});
        const auto tick = [&] {
            f.sim.clock.advance(platform::Milliseconds{200});
            again.tick(f.sim.bus);
        };
        // The first tick is the start-up, which has to take over the event counter as it stands: 2
        // after two coins, or 0 after the reset. The two ticks after it must therefore credit
        // nothing.
        again.tick(f.sim.bus);
        tick();
        tick();
        EXPECT_EQ(again.view().credited, 0);
        f.run("cctalk coin 6");
        tick();
        tick();
        EXPECT_EQ(again.view().credited, 1);
        // Two coins from the first window and one from the second must add up to the three in the
        // ledger.
        EXPECT_EQ(f.view().credited + again.view().credited, f.sim.ledger().ccTalkAccepted());
    }
}

// After an acknowledged Reset the validator counts its events from 1 again.
TEST(CcTalkSimulator, ACoinAfterAResetIsCreditedOnce) {
    // With one coin before the Reset, the next coin brings the counter back to 1, the value it had
    // before; a simulator that kept the old value would see no new event. With three coins it
    // drops from 3 to 1, which must not be taken for a jump with lost events.
    for (const int before : {1, 3}) {
        CcTalkFixture f;
        for (int i = 0; i < before; ++i) {
            f.run("cctalk coin 2");
            f.ticks(1);
        }
        f.simulator.header(f.sim.bus, 1);
        ASSERT_TRUE(f.logged("Reset", "ACK"));
        f.run("cctalk coin 4");
        f.ticks(2);
        EXPECT_TRUE(f.logged("Read credit or error codes", "Coin 4 to Sorter Path 2")) << before;
        EXPECT_EQ(f.view().lostEvents, 0) << before;
        EXPECT_EQ(f.view().credited, before + 1) << before;
        f.creditAgreesWithLedger();
    }
}

TEST(CcTalkSimulator, TheStartUpShowsIdentificationCoinsAndSorterState) {
    CcTalkFixture f(WithCcTalk(sim::CcTalkEcho::Message, 4));
    const auto& v = f.view();
    EXPECT_EQ(v.title, "   ccTalk");
    EXPECT_EQ(v.timerMs, 200);
    EXPECT_EQ(v.identification, (std::array<std::string, 8>{"TLV", "Coin Acceptor", "STD", "SIMCV01",
                                                            "1.0.01", "12345", "200 ms", "1"}));
    // Coins are numbered from 1 but stored from index 0, so this is coin 6. A place without a coin
    // shows six dots, as the next line checks.
    EXPECT_EQ(v.coins[5].id, "EU200A");
    EXPECT_EQ(v.coins[9].id, "......");
    EXPECT_EQ(v.coins[0].inhibit, "enabled");
    EXPECT_EQ(v.pathsPerCoin, 4);
    EXPECT_EQ(v.coins[4].paths, (std::array<std::string, 4>{"3", "3", "3", "3"}));
    EXPECT_EQ(v.defaultPath, 1);
    EXPECT_EQ(v.overrideTicked, (std::array<bool, 8>{}));
}

TEST(CcTalkSimulator, CoinsAreCreditedOnceEachAndInhibitedOnesNot) {
    CcTalkFixture f;
    f.ticks(1);
    f.run("cctalk coin 3");
    // One coin, but three polls: the later polls still find the counter at the same value and must
    // not credit it again.
    f.ticks(3);
    f.run("cctalk coin 5");
    // This coin and the one before it arrive between two polls, so a single answer carries two new
    // events and both must be credited.
    f.run("cctalk coin 6 4");
    f.ticks(2);
    EXPECT_TRUE(f.logged("Read credit or error codes", "Coin 3 to Sorter Path 2"));
    EXPECT_TRUE(f.logged("Read credit or error codes", "Coin 6 to Sorter Path 4"));
    EXPECT_TRUE(f.logged("Read credit or error codes", "no event"));
    EXPECT_EQ(f.view().credited, 3);
    EXPECT_EQ(f.view().coinCounters, (std::array<int, 3>{0, 1, 1}));
    f.creditAgreesWithLedger();

    // 0xFB is 1111 1011 in binary. A cleared bit inhibits, and bit 2 belongs to coin 3, which is
    // index 2 in the view.
    f.simulator.modifyInhibits(f.sim.bus, 0xFB, 0xFF);
    EXPECT_TRUE(f.logged("Modify Inhibit Status", "ACK"));
    EXPECT_EQ(f.view().coins[2].inhibit, "disabled");
    f.run("cctalk coin 3");
    f.ticks(1);
    EXPECT_TRUE(f.logged("Read credit or error codes", "Inhibited coin"));
    EXPECT_EQ(f.view().credited, 3);
    f.creditAgreesWithLedger();
}

TEST(CcTalkSimulator, ACounterJumpIsReportedAsLostEventsAndADamagedAnswerIsNotCredited) {
    CcTalkFixture f;
    f.ticks(1);
    f.run("cctalk coin 1");
    // The damaged answer is the one that reports coin 1. The credit stays 0 and the counter must
    // not be taken over from it, so that the next good poll still finds the event as new and
    // credits it.
    f.run("cctalk fault checksum");
    f.ticks(1);
    EXPECT_TRUE(f.logged("Read credit or error codes", "Checksum error"));
    EXPECT_EQ(f.view().credited, 0);
    f.ticks(1);
    EXPECT_EQ(f.view().credited, 1);
    f.creditAgreesWithLedger();

    f.run("cctalk fault lost 8");
    f.ticks(2);
    EXPECT_TRUE(f.logged("Read credit or error codes", "ERROR"));
    // Eight events against a buffer of five leave 8 - 5 = 3 that can no longer be read.
    EXPECT_EQ(f.view().lostEvents, 3);
    EXPECT_EQ(f.view().credited, 1);
    // After the jump the simulator has to go on from the new counter value, so one more coin adds
    // exactly one credit and no further loss.
    f.run("cctalk coin 2");
    f.ticks(1);
    EXPECT_EQ(f.view().credited, 2);
    f.creditAgreesWithLedger();
}

TEST(CcTalkSimulator, TheCommandDialogsChangesAreReadBackFromTheValidator) {
    CcTalkFixture f(WithCcTalk(sim::CcTalkEcho::Last3, 1));
    auto& bus = f.sim.bus;
    EXPECT_EQ(f.simulator.currentInhibits(bus), (std::array<std::uint8_t, 2>{0xFF, 0xFF}));
    // Bit 7 of the second byte is cleared, which is coin 16 and therefore index 15.
    f.simulator.modifyInhibits(bus, 0xFF, 0x7F);
    EXPECT_EQ(f.simulator.currentInhibits(bus), (std::array<std::uint8_t, 2>{0xFF, 0x7F}));
    EXPECT_EQ(f.view().coins[15].inhibit, "disabled");

    // The coin is given by its number, while the list read back starts at index 0, so coin 2 is
    // found at [1]. One path per coin is configured, so one value is enough.
    f.simulator.modifySorterPath(bus, 2, {7});
    EXPECT_TRUE(f.logged("Modify Sorter Path", "ACK"));
    EXPECT_EQ(f.simulator.currentSorterPaths(bus)[1], (std::vector<std::uint8_t>{7}));
    EXPECT_EQ(f.view().coins[1].paths[0], "7");

    // The bits are inverted against the ticks: 0xFD has bit 1 cleared, and that sets
    // `overrideTicked[1]`.
    f.simulator.modifyOverride(bus, 0xFD);
    EXPECT_EQ(f.simulator.currentOverride(bus), 0xFD);
    EXPECT_TRUE(f.view().overrideTicked[1]);

    f.simulator.modifyDefaultPath(bus, 5);
    EXPECT_EQ(f.view().defaultPath, 5);

    // The argument is not the value the validator stores. Here 1 switches the coins off and is
    // read back as 0, and 2 further down switches them on again.
    f.simulator.modifyMasterInhibit(bus, 1);
    EXPECT_EQ(f.simulator.currentMasterInhibit(bus), 0);
    EXPECT_EQ(f.view().coins[0].inhibit, "Master dis.");
    f.run("cctalk coin 1");
    f.ticks(1);
    EXPECT_TRUE(f.logged("Read credit or error codes", "Inhibited coin"));
    f.simulator.modifyMasterInhibit(bus, 2);
    EXPECT_EQ(f.view().coins[0].inhibit, "enabled");
    f.creditAgreesWithLedger();
}

TEST(CcTalkSimulator, SaveReadsEveryCoinsSorterPathsIntoTheProgramsTable) {
    struct Case {
        int pathsPerCoin;
        std::array<std::uint8_t, 4> coin2;
        std::array<std::uint8_t, 4> coin5;
    };
    // The same four paths are written to coin 2 in both cases. With one path per coin only the
    // first is kept and the other three places must be saved as 0. Coin 5 is left untouched and
    // shows the configured path 3.
    const Case cases[] = {{4, {7, 6, 5, 4}, {3, 3, 3, 3}}, {1, {7, 0, 0, 0}, {3, 0, 0, 0}}};
    for (const auto& c : cases) {
        CcTalkFixture f(WithCcTalk(sim::CcTalkEcho::Message, c.pathsPerCoin));
        auto& bus = f.sim.bus;
        f.simulator.modifySorterPath(bus, 2, {7, 6, 5, 4});
        cctalk::SorterPathTable table;
        // The 9s occur in none of the expected results, so any place Save fails to overwrite is
        // noticed.
        for (auto& entry : table.paths) {
            entry.fill(9); // an earlier Save's
        }
        f.simulator.saveSorterPaths(bus, table);
        EXPECT_EQ(table.paths[1], c.coin2) << c.pathsPerCoin;
        EXPECT_EQ(table.paths[4], c.coin5) << c.pathsPerCoin;
    }
    // Coins that do not answer leave nothing of the earlier Save behind.
    CcTalkFixture f;
    cctalk::SorterPathTable table;
    table.paths[0].fill(9);
    // The silence covers the request for coin 1, whose entry must then be zeroed instead of
    // keeping its 9s.
    ASSERT_EQ(f.run("cctalk fault silence 16"), "ok");
    f.simulator.saveSorterPaths(f.sim.bus, table);
    EXPECT_EQ(table.paths[0], (std::array<std::uint8_t, 4>{}));
}

TEST(CcTalkSimulator, TimeOutsClearTheValuesAndTheAnswerAfterwardsStartsAfresh) {
    CcTalkFixture f;
    // Three polls stay unanswered, and each has its own effect. The first only logs the time-out
    // and keeps the values, the second clears them, and the third shows the fault picture. The
    // fourth is answered, so the start-up fills the values again and the fault picture goes out.
    f.run("cctalk fault silence 3");
    f.ticks(1);
    EXPECT_TRUE(f.logged("", "Time out"));
    EXPECT_EQ(f.view().identification[0], "TLV");
    f.ticks(1);
    EXPECT_EQ(f.view().identification[0], "");
    f.ticks(1);
    EXPECT_TRUE(f.view().pictures.at(kCcTalkPictureFault));
    f.ticks(1);
    EXPECT_EQ(f.view().identification[0], "TLV");
    EXPECT_FALSE(f.view().pictures.at(kCcTalkPictureFault));
}

TEST(CcTalkSimulator, HeadersFromTheListAndTheEndOfTheSession) {
    CcTalkFixture f;
    auto& bus = f.sim.bus;
    // The argument is the position in the command list, not the ccTalk header number, which stands
    // in the comment behind each call.
    f.simulator.header(bus, 19); // 232
    EXPECT_TRUE(f.logged("Perform Self Check", "no error"));
    f.simulator.header(bus, 17); // 230
    EXPECT_TRUE(f.logged("Request Inhibit Status", "ff ff h"));
    f.simulator.header(bus, 29); // 249
    EXPECT_TRUE(f.logged("Request Polling Priority", "200 ms"));
    f.simulator.header(bus, 21); // 240
    EXPECT_TRUE(f.logged("Test Solenoids Gate 3", "ACK"));
    f.simulator.header(bus, 1);
    EXPECT_TRUE(f.logged("Reset", "ACK"));
    f.simulator.header(bus, 11); // 219: not sent
    const auto messages = f.simulator.takeMessages();
    // Exactly one message: the header that is not sent reports itself, and none of the headers
    // before it may have left one.
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].text, "Header 218-219 und 250-253 noch nicht in Tolvan implementiert !");
    f.simulator.status(bus);
    EXPECT_TRUE(f.logged("Status", "OK"));

    CcTalkSimulator::close(bus);
    EXPECT_EQ(bus.link.link.connection, nullptr);
}

// Coins between damaged, cut-short and unanswered polls, and restarts after a lost link: each coin
// the validator booked is credited exactly once.
TEST(CcTalkSimulator, EveryFaultMixedWithCoinsCreditsEachCoinOnce) {
    CcTalkFixture f;
    std::mt19937 random(29); // NOLINT(cert-msc32-c,cert-msc51-cpp): a fixed seed repeats the run
    const char* const faults[] = {"checksum", "short", "silence 1", "silence 2", "silence 4"};
    int quietRounds = 0;
    // About every third round brings a coin, so some 200 are expected. The lower limit of 150 at
    // the end keeps the test from passing with hardly any credit.
    for (int round = 0; round < 600; ++round) {
        if (random() % 3 == 0) {
            ASSERT_EQ(f.run("cctalk coin " + std::to_string(1 + (random() % 6))), "ok");
        }
        // One fault at a time, so the five-event buffer is never outrun by the coins of an outage.
        if (++quietRounds > 6 && random() % 4 == 0) {
            // At least seven rounds lie between two faults. The longest, a silence of 4, is thus
            // over and its coins are collected before the next one starts.
            ASSERT_EQ(f.run(std::string("cctalk fault ") + faults[random() % std::size(faults)]), "ok");
            quietRounds = 0;
        }
        f.ticks(1);
    }
    // Lets a fault from the last rounds run out and the coins behind it be credited before the
    // totals are compared.
    f.ticks(8);
    EXPECT_GT(f.view().credited, 150);
    EXPECT_EQ(f.view().lostEvents, 0);
    f.creditAgreesWithLedger();
}

// The virtual Tester behind a link that runs a control command just before a chosen later frame:
// a coin that arrives in the middle of a start-up.
struct Cue {
    int writes = 0; // frames still to go before the command, 0 for none
    std::string command;
};

// The cue is held by reference, so a test can arm it at any time while the link is in use.
// Everything except the counting of writes is passed straight to the in-process link.
class CueLink final : public platform::ByteLink {
public:
    CueLink(sim::VirtualTester& tester, Cue& cue) : tester_(tester), cue_(cue), inner_(tester) {}
    long write(std::span<const std::uint8_t> bytes, platform::Milliseconds timeout) override {
        // With `writes` at 1 the command runs before the very next frame, with 4 before the
        // fourth. It is executed ahead of the inner write, so the coin is booked before the
        // validator sees that frame. At 0 the cue is spent and stays quiet until it is armed
        // again.
        if (cue_.writes > 0 && --cue_.writes == 0) {
            EXPECT_EQ(tester_.execute(cue_.command), "ok") << cue_.command;
        }
        return inner_.write(bytes, timeout);
    }
    long read(std::span<std::uint8_t> buffer, platform::Milliseconds total,
              platform::Milliseconds interval) override {
        return inner_.read(buffer, total, interval);
    }
    void purgeInput() override { inner_.purgeInput(); }

private:
    sim::VirtualTester& tester_;
    Cue& cue_;
    sim::InProcessLink inner_;
};

// Sessions one after another (the window opened again, INI1), Resets, coins during each start-up
// and line faults between them: every coin the validator booked is credited once, by the session
// in which it came, whatever the sessions before it credited.
TEST(CcTalkSimulator, SessionsResetsAndCoinsDuringStartUpsCreditEachCoinOnce) {
    test::SimBus sim(WithCcTalk());
    Cue cue;
    // Connections opened through this factory go through a CueLink, and they all share the one
    // cue.
    sim.bus.link.backendFactory = [&](const std::string&, int) {
        return std::make_unique<CueLink>(sim.tester, cue);
    };
    std::mt19937 random(47); // NOLINT(cert-msc32-c,cert-msc51-cpp): a fixed seed repeats the run
    const auto coin = [&random] { return "cctalk coin " + std::to_string(1 + random() % 6); };
    const auto settings = CcTalkSimulatorSettings{0, 0, Texts(), "COM1"};
    auto window = std::make_unique<CcTalkSimulator>(settings);
    int creditedBefore = 0; // by the windows closed so far
    // Credit over all sessions: closed windows count through `creditedBefore`, the open one
    // through its view.
    const auto credited = [&] { return creditedBefore + window->view().credited; };
    const auto tick = [&] {
        sim.clock.advance(platform::Milliseconds{200});
        window->tick(sim.bus);
        // Checked after each tick, so a coin credited twice fails in the round where it happens.
        // The ASSERT leaves only this lambda; the loops around it carry on.
        ASSERT_LE(credited(), sim.ledger().ccTalkAccepted());
    };
    window->tick(sim.bus);
    const char* const faults[] = {"checksum", "short", "silence 1", "silence 2", "silence 4"};
    int sessions = 0;
    for (int round = 0; round < 300; ++round) {
        // Cases 0 and 1 take one round in six each. The remaining four start a new session, about
        // 200 of the 300 rounds, well above the 100 asked for at the end.
        switch (random() % 6) {
        case 0:
            ASSERT_EQ(sim.tester.execute(coin()), "ok");
            break;
        case 1:
            ASSERT_EQ(sim.tester.execute(std::string("cctalk fault ") + faults[random() % std::size(faults)]),
                      "ok");
            break;
        default: {
            // Faults are spent and every coin credited before a start-up.
            for (int i = 0; i < 6; ++i) {
                tick();
            }
            // A new session takes the event counter as it finds it, so a coin not yet credited
            // here would never be credited later.
            ASSERT_EQ(credited(), sim.ledger().ccTalkAccepted()) << "round " << round;
            // The coin comes after the new session's first frames: the Reset, or 94 01, the echo
            // detection and the poll that reads the event counter.
            const auto step = random() % 3;
            // The range is 4 to 39, so at least three frames pass before the coin drops, and a
            // high value may fall into the polls after the start-up.
            const Cue during{4 + static_cast<int>(random() % 36), coin()};
            if (step == 0) {
                cue = during;
                window->header(sim.bus, 1); // Reset
            } else if (step == 1) {
                cue = during;
                window->ini1();
            } else {
                // The old window's credit must be added before the object is replaced, since its
                // view goes with it. The cue is armed only after closing, so frames sent while
                // closing are not counted against it.
                CcTalkSimulator::close(sim.bus);
                creditedBefore += window->view().credited;
                window = std::make_unique<CcTalkSimulator>(settings);
                cue = during;
                window->tick(sim.bus);
            }
            ++sessions;
            break;
        }
        }
        tick();
    }
    // The last start-up may still have a coin waiting, so a few more polls come before the final
    // comparison with the ledger.
    for (int i = 0; i < 8; ++i) {
        tick();
    }
    EXPECT_GT(sessions, 100);
    EXPECT_GT(credited(), 150);
    EXPECT_EQ(window->view().lostEvents, 0);
    EXPECT_EQ(credited(), sim.ledger().ccTalkAccepted());
}

} // namespace
} // namespace tolvan::simulators
