// Changer POLL decoding: coin events, further events, tokens, tubes and the odd answers.
#include "mdb/changer_commands.h"
#include "tests/mdb/bus_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::mdb {
namespace {

using test::Bytes;

struct ChangerPollTest : test::BusFixture, ::testing::Test {
    ChangerPollTest() {
        ChangerState& c = bus.changer;
        c.UsedCoinCount = 2;
        c.UsedCoinType = {1, 2};
        c.CoinValue[0] = 0.05;
        c.CoinValue[1] = 0.10;
        c.CoinValue[2] = 0.20;
        c.CoinValue[5] = kTokenMarkerB;
        bus.settings.TokenB = 1.50;
    }
    int poll(const Bytes& data) {
        answers({0x0B}, data);
        return ChangerPoll(bus);
    }
    std::vector<int> events() const {
        const auto& c = bus.changer;
        return {c.PollEvents.begin() + 1, c.PollEvents.begin() + 1 + c.PollEventCount};
    }
};

TEST_F(ChangerPollTest, CoinToTubeCreditsAndCountsItsTube) {
    bus.changer.TubeCounter[1] = 999;
    EXPECT_EQ(poll({0x52, 0x05}), kPollCoinToTube);
    EXPECT_EQ(bus.changer.TubeCount[1], 5);
    EXPECT_EQ(bus.changer.TubeCounter[1], 0) << "the VMC's counter wraps after 999";
    EXPECT_DOUBLE_EQ(bus.changer.VmcCredit, 0.20);
    EXPECT_EQ(bus.changer.EventCoinType, 2);
    EXPECT_TRUE(scriptMet());
}

TEST_F(ChangerPollTest, StatusCodesAndFurtherEvents) {
    struct Case {
        Bytes answer;
        int code;
        std::vector<int> events;
    };
    const std::vector<Case> cases{
        {{0x02}, 6, {}},               // payout busy
        {{0x0B, 0x03}, 15, {7}},       // changer was reset, then no credit
        {{0x81, 0x04, 0x0B}, 1, {15}}, // one coin dispensed by hand, then reset
        {{0x25}, 41, {}},              // five slugs
        {{0x73, 0x00}, 4, {}},         // rejected
    };
    for (const Case& c : cases) {
        EXPECT_EQ(poll(c.answer), c.code) << link::HexBytes(c.answer);
        EXPECT_EQ(events(), c.events) << link::HexBytes(c.answer);
    }
    EXPECT_DOUBLE_EQ(bus.changer.VmcCredit, 0.0);
}

TEST_F(ChangerPollTest, ASecondCoinInOneAnswerIsCreditedToo) {
    EXPECT_EQ(poll({0x52, 0x05, 0x51, 0x06, 0x0C}), kPollCoinToTube);
    EXPECT_DOUBLE_EQ(bus.changer.VmcCredit, 0.30);
    EXPECT_EQ(bus.changer.TubeCount[0], 6);
    EXPECT_EQ(bus.changer.TubeCount[1], 5);
    EXPECT_EQ(events(), (std::vector<int>{kPollCoinToTube, 0x0C + 4}));
}

TEST_F(ChangerPollTest, ACoinWithoutATubeLeavesTheTubesAlone) {
    bus.changer.TubeCount = {7, 8};
    bus.changer.TubeCounter = {3, 4};
    EXPECT_EQ(poll({0x50, 0x09}), kPollCoinToTube) << "type 0 has no tube";
    EXPECT_EQ(poll({0x90, 0x09}), kPollDispensedManually);
    EXPECT_EQ(bus.changer.TubeCount[0], 7);
    EXPECT_EQ(bus.changer.TubeCounter[0], 3);
    EXPECT_DOUBLE_EQ(bus.changer.VmcCredit, 0.05);
}

TEST_F(ChangerPollTest, TokensCreditTheirTokenValueWhateverTheRoute) {
    bus.changer.UsedCoinCount = 3;
    bus.changer.UsedCoinType = {1, 2, 5};
    EXPECT_EQ(poll({0x45, 0x00}), kPollCoinToCashbox);
    EXPECT_EQ(poll({0x55, 0x03}), kPollCoinToTube);
    EXPECT_DOUBLE_EQ(bus.changer.VmcCredit, 3.00);
}

TEST_F(ChangerPollTest, LoneNakAndUnusedRoutingBookNothing) {
    bus.changer.TubeCounter = {5, 5};
    refuses({0x0B});
    EXPECT_EQ(ChangerPoll(bus), kPollIdle);
    EXPECT_EQ(poll({0x61, 0x04}), kPollCoinRejected) << "routing 2 is credited nowhere";
    EXPECT_EQ(bus.changer.TubeCounter, (std::array<int, 8>{5, 5}));
    EXPECT_DOUBLE_EQ(bus.changer.VmcCredit, 0.0);
}

TEST_F(ChangerPollTest, ShortAnswersAndSilence) {
    bus.changer.TubeCount[0] = 9;
    EXPECT_EQ(poll({0x51}), kPollCoinToTube) << "a coin event without its count byte";
    EXPECT_EQ(bus.changer.TubeCount[0], 9) << "no count, no change";
    bus.changer.PollEvents[0] = 99;
    EXPECT_EQ(poll({0x1F, 0x00, 0x08}), kPollIdle) << "a file-transfer request cut short";
    EXPECT_EQ(bus.changer.PollEvents[0], 0);
    silent({0x0B});
    EXPECT_EQ(ChangerPoll(bus), kChangerPollNoAnswer);
}

TEST_F(ChangerPollTest, EventsStopAtAnswerPosition17) {
    Bytes many(30, 0x03);
    EXPECT_EQ(poll(many), 7);
    EXPECT_EQ(bus.changer.PollEventCount, 17);
}

} // namespace
} // namespace tolvan::mdb
