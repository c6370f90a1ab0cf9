// The ccTalk transfer through Tester command 8D: the echo removed, answers read in one or two
// reads, the variable-length read, echo detection and the answer's checksum.
#include "cctalk/cctalk_message.h"
#include "cctalk/cctalk_transfer.h"
#include "cctalk/header_request.h"
#include "tests/link/link_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::cctalk {
namespace {

using test::Bytes;
using test::ScriptedLink;

Bytes Frame(const Bytes& message) {
    Bytes frame{static_cast<std::uint8_t>(message.size() + 1), 0x8D};
    frame.insert(frame.end(), message.begin(), message.end());
    return frame;
}

// The validator's answer to the host with data and its checksum.
Bytes Answer(const Bytes& data) {
    Bytes answer{0x01, static_cast<std::uint8_t>(data.size()), 0x02, 0x00};
    answer.insert(answer.end(), data.begin(), data.end());
    answer.push_back(CcTalkChecksum(answer));
    return answer;
}

Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The link fixture's scripted Tester, held by a bus for the header requests.
struct CcTalkFixture : ::testing::Test {
    test::LinkFixture line;
    mdb::Bus bus;
    link::LinkContext& context = bus.link;
    ScriptedLink* wire = line.wire;
    CcTalkFixture() { context = std::move(line.context); }
    EchoState echo;
    // The Tester returns the whole message as echo, then the answer, in the given pieces.
    void answers(const Bytes& message, std::vector<ScriptedLink::Reply> replies) {
        wire->expect(Frame(message), std::move(replies));
    }
};

TEST_F(CcTalkFixture, TheEchoIsRemovedAndTheAnswerMayComeInTwoReads) {
    const Bytes poll = HostMessage(246);
    const Bytes answer = Answer({'W', 'H', 'M'});
    answers(poll, {ScriptedLink::Data(Join(poll, answer))});
    Bytes got(answer.size());
    EXPECT_EQ(CcTalkTransfer(context, echo, poll, got), static_cast<int>(answer.size()));
    EXPECT_EQ(got, answer);
    EXPECT_EQ(context.tester.TesterReadMode, 0);

    // The rest of the answer after a pause.
    const Bytes head = Join(poll, Bytes(answer.begin(), answer.begin() + 3));
    answers(poll, {ScriptedLink::Data(head), ScriptedLink::Gap(),
                   ScriptedLink::Data(Bytes(answer.begin() + 3, answer.end()))});
    EXPECT_EQ(CcTalkTransfer(context, echo, poll, got), static_cast<int>(answer.size()));
    EXPECT_EQ(got, answer);
    EXPECT_TRUE(wire->mismatches().empty());
}

TEST_F(CcTalkFixture, SilenceOrAShortAnswerIsNoAnswerAndADamagedOneIsNeverHandedOn) {
    const Bytes poll = HostMessage(229);
    Bytes answer = Answer({3, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    Bytes got(answer.size());

    answers(poll, {ScriptedLink::Silence()});
    EXPECT_EQ(CcTalkTransfer(context, echo, poll, got), kNoAnswer);
    answers(poll, {ScriptedLink::Data(Join(poll, Bytes(answer.begin(), answer.begin() + 6))),
                   ScriptedLink::Silence()});
    EXPECT_EQ(CcTalkTransfer(context, echo, poll, got), kNoAnswer);

    // A coin that was never inserted, were the bytes believed.
    answer[5] = 7;
    answers(poll, {ScriptedLink::Data(Join(poll, answer))});
    EXPECT_EQ(CcTalkTransfer(context, echo, poll, got), kDamagedAnswer);
    answers(poll, {ScriptedLink::Data(Join(poll, answer))});
    const HeaderReply reply = SendHeader(bus, echo, 229);
    EXPECT_EQ(reply.result, kDamagedAnswer);
    EXPECT_TRUE(reply.data.empty());
    EXPECT_TRUE(wire->mismatches().empty());
}

TEST_F(CcTalkFixture, AFixedEchoOfThreeBytesServesEveryMessageLength) {
    echo.fixedEchoLength = 3;
    const Bytes modify = HostMessage(231, Bytes{0xFF, 0x7F});
    answers(modify, {ScriptedLink::Data(Join(Bytes(modify.end() - 3, modify.end()), Answer({})))});
    EXPECT_TRUE(SendHeader(bus, echo, 231, {0xFF, 0x7F}).ok());
    EXPECT_TRUE(wire->mismatches().empty());
}

TEST_F(CcTalkFixture, AnswersOfSeveralLengthsAreCheckedByTheirOwnLength) {
    struct Case {
        std::uint8_t header;
        Bytes data;
        int result;
    };
    const Case cases[] = {
        {241, {'1', '.', '2', '.', '3'}, kReplyOk},
        {241, {'1', '.', '2', '.', '3', '4'}, kReplyOk},
        {241, {'1', '.', '2'}, kWrongLength},
        {209, {1, 2, 3, 4}, kReplyOk},
        {244, {'C', 'V'}, kReplyOk},
        {230, {0xFF}, kNoAnswer},
        {230, {0xFF, 0xFF, 0xFF}, kWrongLength},
        {242, {0x01, 0x02, 0x03, 0x04, 0x05}, kWrongLength},
    };
    for (const auto& c : cases) {
        const Bytes message = HostMessage(c.header, c.header == 209 ? Bytes{1} : Bytes{});
        answers(message, {ScriptedLink::Data(Join(message, Answer(c.data)))});
        const auto reply = SendHeader(bus, echo, c.header, c.header == 209 ? Bytes{1} : Bytes{});
        EXPECT_EQ(reply.result, c.result) << int{c.header} << " " << c.data.size();
        if (reply.ok()) {
            EXPECT_EQ(reply.data, c.data);
        }
    }
    EXPECT_TRUE(wire->mismatches().empty());
}

TEST_F(CcTalkFixture, TheVariableReadTakesNoMoreThanItsRoom) {
    const Bytes message = HostMessage(209, Bytes{1});
    const Bytes answer = Answer(Bytes(40, 1));
    answers(message, {ScriptedLink::Data(Join(message, answer))});
    Bytes room(10);
    EXPECT_EQ(CcTalkTransferVariable(context, echo, message, room), 10);
    EXPECT_EQ(room, Bytes(answer.begin(), answer.begin() + 10));
}

TEST(EchoDetection, TheFirstByteTellsTheEchoLength) {
    struct Case {
        Bytes echoed; // what the Tester returns before the answer
        int detected;
        int fixed;
    };
    const Bytes request = HostMessage(246);
    const Case cases[] = {
        {request, 5, 0},
        {Join({0x8D}, request), 6, 0},
        {Bytes(request.end() - 4, request.end()), 4, 0},
        {Bytes(request.end() - 3, request.end()), 3, 3},
        {Bytes(request.end() - 2, request.end()), 2, 0},
        {Bytes(request.end() - 1, request.end()), 1, 0},
    };
    for (const auto& c : cases) {
        test::LinkFixture f;
        EchoState echo{3, 0};
        f.wire->expect(Frame(request), {ScriptedLink::Data(Join(c.echoed, Answer({'W', 'H', 'M'})))});
        EXPECT_EQ(DetectEcho(f.context, echo), 0);
        EXPECT_EQ(echo.detectedEchoLength, c.detected) << link::HexBytes(c.echoed);
        EXPECT_EQ(echo.fixedEchoLength, c.fixed) << link::HexBytes(c.echoed);
    }
    test::LinkFixture silent;
    EchoState echo;
    silent.wire->expect(Frame(request), {ScriptedLink::Data({0x02, 0x00})});
    EXPECT_EQ(DetectEcho(silent.context, echo), kNoAnswer);
}

} // namespace
} // namespace tolvan::cctalk
