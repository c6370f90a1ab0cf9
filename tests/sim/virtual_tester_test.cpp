// The Tester side of each frame: status answers, MDB messages as pairs, the automatic acknowledge.
#include "tests/sim/sim_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::sim::test {
namespace {

struct StatusCase {
    const char* name;
    Bytes frame;
    Bytes answer;
};

TEST(VirtualTester, AnswersTheStatusFrames) {
    const StatusCase cases[] = {
        {"presence check", {0x02, 0x85, 0x0A}, {'.'}},
        {"MDB mode on", {0x02, 0x94, 0x01}, {'.'}},
        {"MDB mode off", {0x02, 0x94, 0x00}, {'.'}},
        {"display type without display", {0x02, 0x90, 0x00}, {'.'}},
        {"firmware version", {0x02, 0x90, 0x01}, {0x02, 0x07}},
        {"wake up", {0x01, 0x8F}, {'.'}},
        {"acknowledge has no answer", {0x02, 0x86, 0x00}, {}},
    };
    SimFixture sim;
    for (const auto& c : cases) {
        EXPECT_EQ(sim.raw(c.frame), c.answer) << c.name;
    }
    EXPECT_TRUE(sim.complaints.empty());
}

TEST(VirtualTester, ConfiguredDisplayCheckReplyAndFirmware) {
    SimConfig config = SimConfig::Default();
    config.tester.displayType = 2;
    config.tester.checkReply = 'X';
    config.tester.firmwareMajor = 2;
    config.tester.firmwareMinor = 6;
    SimFixture sim{config};
    EXPECT_EQ(sim.raw({0x02, 0x90, 0x00}), Bytes{0x02});
    EXPECT_EQ(sim.raw({0x02, 0x85, 0x0A}), Bytes{'X'});
    EXPECT_EQ(sim.raw({0x02, 0x90, 0x01}), (Bytes{0x02, 0x06}));
}

TEST(VirtualTester, UnknownCommandsAndGarbageAreReportedAndServingGoesOn) {
    SimFixture sim;
    EXPECT_TRUE(sim.raw({0x01, 0x9A}).empty());
    EXPECT_TRUE(sim.raw({0xFF, 0x00}).empty());
    EXPECT_TRUE(sim.raw({0x01, 0x88}).empty()); // an MDB message without address
    EXPECT_EQ(sim.complaints.size(), 4U);
    EXPECT_EQ(sim.raw({0x02, 0x85, 0x0A}), Bytes{'.'});
}

TEST(VirtualTester, ReturnsTheAnswerAsPairsWithTheModeBitOnTheLastByte) {
    SimFixture sim;
    EXPECT_EQ(sim.pairs({0x08}), (Bytes{0x01, 0x00}));             // lone ACK to RESET
    EXPECT_EQ(sim.pairs({0x0B}), (Bytes{0x00, 0x0B, 0x01, 0x0B})); // changer was reset + checksum
    EXPECT_TRUE(sim.pairs({0x58}).empty());                        // nobody at the hopper address
    // A message up to the longest frame the PC builds: 38 bytes.
    Bytes longMessage(38, 0x00);
    longMessage[0] = 0x17; // cashless EXPANSION, not understood: no answer, no crash
    EXPECT_TRUE(sim.pairs(longMessage).empty());
}

TEST(VirtualTester, OldFirmwareLeavesTheAcknowledgeToThePc) {
    SimConfig config = SimConfig::Default();
    config.tester.firmwareMinor = 6; // 2.6: the PC sends 86 00 itself
    SimFixture sim{config};
    EXPECT_EQ(sim.mdb({0x0B}), WithChecksum({0x0B}));
    EXPECT_EQ(sim.mdb({0x0B}), WithChecksum({0x0B})) << "not acknowledged: repeated at the next POLL";
    sim.ack();
    EXPECT_EQ(sim.mdb({0x0B}), kAck);
}

TEST(VirtualTester, NewFirmwareAcknowledgesAGoodAnswerItself) {
    SimFixture sim; // 2.7
    EXPECT_EQ(sim.mdb({0x0B}), WithChecksum({0x0B}));
    EXPECT_EQ(sim.mdb({0x0B}), kAck);
}

TEST(VirtualTester, UnpluggedTesterIsSilentUntilReplugged) {
    SimFixture sim;
    EXPECT_EQ(sim.run("unplug tester"), "ok");
    EXPECT_TRUE(sim.raw({0x02, 0x85, 0x0A}).empty());
    EXPECT_TRUE(sim.pairs({0x0B}).empty());
    EXPECT_EQ(sim.run("replug tester"), "ok");
    EXPECT_EQ(sim.raw({0x02, 0x85, 0x0A}), Bytes{'.'});
}

TEST(VirtualTester, RealTimingHoldsTheAnswerForTheByteTimesOfBothLines) {
    SimConfig config = SimConfig::Default();
    config.tester.timing = Timing::Real;
    SimFixture sim{config};
    // 85 0A: 3 bytes to the Tester and 1 back at 38400 baud: about 1 ms.
    EXPECT_TRUE(sim.raw({0x02, 0x85, 0x0A}).empty());
    sim.clock.advance(platform::Milliseconds{2});
    EXPECT_EQ(sim.ready(), Bytes{'.'});
    // POLL: 3-byte frame, 2 MDB bytes, 1 ms response, 2 answer bytes at 9600 baud, 4 pair bytes back.
    sim.tester.receive(Bytes{0x02, 0x88, 0x0B});
    const auto start = sim.clock.now();
    Bytes got;
    while (got.size() < 4 && sim.clock.now() - start < platform::Milliseconds{100}) {
        sim.clock.advance(platform::Milliseconds{1});
        const Bytes more = sim.ready();
        got.insert(got.end(), more.begin(), more.end());
    }
    EXPECT_EQ(got, (Bytes{0x00, 0x0B, 0x01, 0x0B}));
    const auto took = sim.clock.now() - start;
    EXPECT_GE(took, platform::Milliseconds{5});
    EXPECT_LE(took, platform::Milliseconds{8});
}

} // namespace
} // namespace tolvan::sim::test
