// One MDB transaction: frame, pair decoding, checksum, retries and the acknowledge.
#include "mdb/mdb_transaction.h"
#include "tests/link/link_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::mdb {
namespace {

using test::Bytes;
using test::ScriptedLink;

const Bytes kPollFrame{0x02, 0x88, 0x0B};
const Bytes kAck{0x02, 0x86, 0x00};
const std::array<std::uint8_t, 1> kPoll{0x0B};

struct Transaction : test::LinkFixture, ::testing::Test {
    std::array<std::uint8_t, 75> answer{};
    int attempts = 0;
    int run() { return MdbTransaction(context, kPoll, answer, attempts); }
};

TEST_F(Transaction, ASingleByteIsTakenAtOnceWhateverItIs) {
    for (const std::uint8_t single : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x42}}) {
        wire->expect(kPollFrame, {ScriptedLink::Data({0x01, single})});
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(answer[0], single);
        EXPECT_EQ(attempts, 1);
    }
    EXPECT_EQ(wire->writes(), (std::vector<Bytes>(3, kPollFrame)));
    EXPECT_EQ(clock.slept().count(), 0);
}

TEST_F(Transaction, AnswerWithGoodChecksumIsAcknowledgedOnce) {
    wire->expect(kPollFrame, {ScriptedLink::Data({0x00, 0x02, 0x00, 0x03, 0x01, 0x05})});
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 3), (Bytes{0x02, 0x03, 0x05}));
    EXPECT_EQ(wire->writes(), (std::vector<Bytes>{kPollFrame, kAck}));
}

TEST_F(Transaction, ABadChecksumIsRetriedThreeTimesWithoutEverAcknowledging) {
    for (int i = 0; i < 3; ++i) {
        wire->expect(kPollFrame, {ScriptedLink::Data({0x00, 0x02, 0x00, 0x03, 0x01, 0x06})});
    }
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(clock.slept().count(), 300);
    EXPECT_EQ(wire->writes(), (std::vector<Bytes>(3, kPollFrame)));
}

TEST_F(Transaction, ADamagedCoinEventIsCollectedAgainAtTheNextAttempt) {
    // The changer repeats the unacknowledged answer; only the repeat is acknowledged.
    const Bytes coinEvent{0x00, 0x52, 0x00, 0x0A, 0x01, 0x5C};
    wire->expect(kPollFrame, {ScriptedLink::Data(coinEvent)})
        .expect(kPollFrame, {ScriptedLink::Data(coinEvent)});
    wire->damage(3, 0x40);
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(Bytes(answer.begin(), answer.begin() + 3), (Bytes{0x52, 0x0A, 0x5C}));
    EXPECT_EQ(wire->writes(), (std::vector<Bytes>{kPollFrame, kPollFrame, kAck}));
    EXPECT_EQ(clock.slept().count(), 100);
}

TEST_F(Transaction, ALateAnswerIsTakenOnceAndItsRepeatIsDropped) {
    // The first answer comes after the read gave up; the changer repeats it to the retry.
    const Bytes coinEvent{0x00, 0x52, 0x00, 0x0A, 0x01, 0x5C};
    wire->expect(kPollFrame, {ScriptedLink::Silence(), ScriptedLink::Data(coinEvent)})
        .expect(kPollFrame, {ScriptedLink::Data(coinEvent)});
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(attempts, 2);
    wire->expect(kPollFrame, {ScriptedLink::Data({0x01, 0x00})});
    EXPECT_EQ(run(), 1) << "the repeat is no answer to the next POLL";
    EXPECT_EQ(answer[0], 0x00);
    EXPECT_EQ(wire->writes(), (std::vector<Bytes>{kPollFrame, kPollFrame, kAck, kPollFrame}));
    EXPECT_EQ(context.lost.count, 0);
}

TEST_F(Transaction, DecodingStopsAtAFlagOtherThanZeroOrOne) {
    wire->expect(kPollFrame, {ScriptedLink::Data({0x00, 0x12, 0x07, 0x34})});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(answer[0], 0x12);
}

TEST_F(Transaction, SilenceCostsThreeTimeOutsAndThreePauses) {
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(wire->writes(), (std::vector<Bytes>(3, kPollFrame)));
    EXPECT_EQ(clock.slept().count(), 300);
    EXPECT_EQ(clock.now().count(), 3 * 120 + 300);
}

TEST_F(Transaction, AnOverlongAnswerStaysWithin38Bytes) {
    Bytes endless;
    for (int i = 0; i < 60; ++i) {
        endless.insert(endless.end(), {0x00, 0x01});
    }
    for (int i = 0; i < 3; ++i) {
        wire->expect(kPollFrame, {ScriptedLink::Data(endless)});
    }
    std::array<std::uint8_t, 40> small{};
    small.fill(0xEE);
    EXPECT_EQ(MdbSend(context, kPoll, std::span{small}.first(38)), 38);
    EXPECT_EQ(small[38], 0xEE);
    EXPECT_EQ(MdbTransaction(context, kPoll, answer), 0) << "no mode bit, no checksum";
}

TEST_F(Transaction, MessagesThatDoNotFitAFrameAreNotSent) {
    const std::array<std::uint8_t, 39> tooLong{};
    const std::array<std::uint8_t, 38> longest{};
    EXPECT_EQ(MdbSend(context, tooLong, answer), 0);
    EXPECT_EQ(MdbSend(context, {}, answer), 0);
    EXPECT_TRUE(wire->writes().empty());
    MdbSend(context, longest, answer);
    ASSERT_EQ(wire->writes().size(), 1U);
    EXPECT_EQ(wire->writes()[0].size(), 40U);
    EXPECT_EQ(wire->writes()[0][0], 39);
}

} // namespace
} // namespace tolvan::mdb
