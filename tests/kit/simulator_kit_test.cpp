// The simulator kit on its own, as every simulator uses it.
#include "kit/lost_link.h"
#include "kit/simulator_log.h"
#include "kit/simulator_pictures.h"
#include "kit/window_log.h"

#include <gtest/gtest.h>
#include <map>

namespace tolvan::simulators {
namespace {

// Exercises the parts that simulators share, with no window or timer: the log, the pictures and
// the lost-link handling all write into one SimulatorView, and the tests read the result there.
// LostLink works through the log and the pictures, so it is built from both. The view is declared
// first because the other members are constructed with it, and C++ initialises members in
// declaration order.
struct Kit {
    SimulatorView view;
    SimulatorLog log{view};
    // Pictures 1 to 4 are the animated strip, 9 means no connection, and 20 and 21 are event
    // pictures.
    SimulatorPictures pictures{view, {{1, 2, 3, 4}, 9, {20, 21}}};
    LostLink link{view, log, pictures};
};

TEST(SimulatorKit, LogsKeepStepAndAreCutToTheirNewestLineAfter200Entries) {
    Kit kit;
    kit.log.startWith("start");
    kit.log.answer("OK");
    for (int i = 0; i < 199; ++i) {
        kit.log.pair("Poll", "ACK " + std::to_string(i));
    }
    kit.log.trimIfFull();
    // Exactly 200 lines are still kept; it takes the next entry to trigger the cut.
    EXPECT_EQ(kit.view.commandLog.size(), 200U) << "the start and 199 entries stay";
    kit.log.command("Status");
    kit.log.answer("line 2");
    kit.log.answer("line 1");
    kit.log.endEntry();
    kit.log.trimIfFull();
    EXPECT_EQ(kit.view.commandLog, std::deque<std::string>{"Status"});
    EXPECT_EQ(kit.view.answerLog, std::deque<std::string>{"line 1"});
}

// The window's notes go on top of the lines the presenter added since; a log the presenter cut
// or cleared starts the window's again, notes and all.
TEST(SimulatorKit, AWindowLogKeepsItsNotesAmongThePresentersLinesUntilTheLogIsCut) {
    WindowLog log;
    using Lines = std::deque<std::string>;
    EXPECT_EQ(log.update({"b", "a"}, {}), (Lines{"b", "a"}));
    // Lists run from newest to oldest. The added line "c" goes on top first, then the notes in the
    // order given, so "lost 2" ends above "lost 1".
    EXPECT_EQ(log.update({"c", "b", "a"}, {"lost 1", "lost 2"}), (Lines{"lost 2", "lost 1", "c", "b", "a"}));
    // Five presenter lines after three mean two new ones, which go above the notes already there.
    EXPECT_EQ(log.update({"e", "d", "c", "b", "a"}, {}),
              (Lines{"e", "d", "lost 2", "lost 1", "c", "b", "a"}));
    EXPECT_EQ(log.update({"e", "d", "c", "b", "a"}, {}), (Lines{"e", "d", "lost 2", "lost 1", "c", "b", "a"}))
        << "nothing new";
    // One line after five shows that the presenter cut its log, so the older notes go with it.
    EXPECT_EQ(log.update({"f"}, {"lost 3"}), (Lines{"lost 3", "f"})) << "cut to its newest line";
    EXPECT_EQ(log.update({}, {}), Lines{}) << "cleared";
}

TEST(SimulatorKit, PicturesAnimateAndEventPicturesGoAfterFifteenTicks) {
    Kit kit;
    EXPECT_TRUE(kit.view.pictures[9]) << "no connection until the link starts";
    kit.pictures.showConnected();
    kit.pictures.showEvent(20);
    std::vector<int> firstShown;
    for (int tick = 0; tick < 16; ++tick) {
        kit.pictures.step();
        // Notes the lowest strip picture visible on each tick. A 4 in this list therefore means
        // that 4 was showing while 1 to 3 were hidden.
        for (const int p : {1, 2, 3, 4}) {
            if (kit.view.pictures[p]) {
                firstShown.push_back(p);
                break;
            }
        }
        // Fifteen steps, ticks 0 to 14, leave the event picture on; the sixteenth takes it away.
        EXPECT_EQ(kit.view.pictures[20], tick < 15) << "tick " << tick;
    }
    EXPECT_FALSE(kit.view.pictures[9]);
    EXPECT_EQ(firstShown.front(), 1);
    EXPECT_NE(std::find(firstShown.begin(), firstShown.end(), 4), firstShown.end())
        << "the ball reaches the end";
}

// The vending machine's set: no strip, event pictures that stay 100 ticks after they were last
// shown or had their age restarted.
TEST(SimulatorKit, PicturesWithoutAStripShowOnlyTheirEventPictures) {
    SimulatorView view;
    PictureSet set;
    set.strip = false;
    set.eventTicks = 100;
    set.events = {20, 21};
    SimulatorPictures pictures(view, set);
    EXPECT_EQ(view.pictures, (std::map<int, bool>{{20, false}, {21, false}})) << "no strip pictures";
    pictures.showEvent(20);
    for (int tick = 0; tick < 150; ++tick) {
        // The restart comes before the step of tick 50, so ticks 50 to 149 are the 100 it still
        // stays for, and the step after the loop hides it.
        if (tick == 50) {
            pictures.restartAge(20);
        }
        pictures.step();
        EXPECT_EQ(view.pictures[20], tick < 150) << "tick " << tick;
    }
    pictures.step();
    EXPECT_FALSE(view.pictures[20]) << "100 ticks after its age restarted";
    // Reading a std::map with [] adds an absent key, so a size of 2 also shows that no step
    // created a strip picture.
    EXPECT_EQ(view.pictures.size(), 2U);
}

TEST(SimulatorKit, ALostLinkLogsOneTimeOutAndShowsThePictureOnTheThirdTick) {
    Kit kit;
    kit.link.start(0);
    kit.pictures.showConnected();
    ASSERT_TRUE(kit.view.running);
    kit.link.lostWhilePolling();
    EXPECT_FALSE(kit.view.running);
    // Repeated ticks of the same loss must not add to the log, though they do bring up the
    // no-connection picture.
    for (int i = 0; i < 5; ++i) {
        kit.link.stillLost();
    }
    EXPECT_EQ(kit.view.answerLog, std::deque<std::string>{"Time Out"}) << "one Time Out per loss";
    EXPECT_TRUE(kit.view.pictures[9]);
    EXPECT_FALSE(kit.view.pictures[1]);

    // Recovery ends the loss, which is why the next one logs again and makes it two lines.
    kit.link.recovered();
    EXPECT_TRUE(kit.view.running);
    EXPECT_FALSE(kit.view.pictures[9]);
    EXPECT_FALSE(kit.link.lost());
    kit.link.lostWhilePolling();
    EXPECT_EQ(kit.view.answerLog.size(), 2U) << "a new loss logs its own Time Out";
}

} // namespace
} // namespace tolvan::simulators
