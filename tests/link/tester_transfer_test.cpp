// Tester framing: pair collection, the acknowledge rule, the presence and version checks.
#include "link/tester_checks.h"
#include "link/tester_frames.h"
#include "link/tester_transfer.h"
#include "tests/link/link_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tolvan::link {
namespace {

using test::LinkFixture;

const Bytes kPoll{0x02, 0x88, 0x0B};
const Bytes kAck{0x02, 0x86, 0x00};

struct TransferFixture : LinkFixture, ::testing::Test {
    std::array<std::uint8_t, 80> answer{};
    int transfer(std::size_t wanted = 80) {
        return TesterTransfer(context, kPoll, std::span{answer}.first(wanted));
    }
    [[nodiscard]] Bytes got(int n) const { return {answer.begin(), answer.begin() + n}; }
};

TEST_F(TransferFixture, ALoneAckIsOnePairAndIsNotAcknowledged) {
    wire->expect(kPoll, {ScriptedLink::Data({0x01, 0x00})});
    EXPECT_EQ(transfer(), 2);
    EXPECT_EQ(got(2), (Bytes{0x01, 0x00}));
    EXPECT_EQ(wire->writes(), (std::vector<Bytes>{kPoll}));
}

TEST_F(TransferFixture, ASoundAnswerIsAcknowledgedOnceUnlessTheTesterDoesIt) {
    const Bytes pairs{0x00, 0x02, 0x00, 0x03, 0x01, 0x05};
    wire->expect(kPoll, {ScriptedLink::Data(pairs)});
    EXPECT_EQ(transfer(), 6);
    EXPECT_EQ(got(6), pairs);
    EXPECT_EQ(wire->writes(), (std::vector<Bytes>{kPoll, kAck}));

    context.tester.TesterAcksMdb = 1;
    wire->expect(kPoll, {ScriptedLink::Data(pairs)});
    EXPECT_EQ(transfer(), 6);
    EXPECT_EQ(wire->writes(), (std::vector<Bytes>{kPoll, kAck, kPoll}));
}

TEST_F(TransferFixture, ADamagedAnswerIsNeverAcknowledged) {
    // Wrong checksum; a mode bit inside the answer; a flag that is neither 0 nor 1.
    for (const Bytes& pairs : {Bytes{0x00, 0x02, 0x00, 0x03, 0x01, 0x06}, Bytes{0x01, 0x02, 0x00, 0x03},
                               Bytes{0x00, 0x02, 0x07, 0x03, 0x01, 0x05}}) {
        LinkFixture f;
        f.wire->expect(kPoll, {ScriptedLink::Data(pairs)});
        std::array<std::uint8_t, 80> buffer{};
        TesterTransfer(f.context, kPoll, buffer);
        EXPECT_EQ(f.wire->writes(), (std::vector<Bytes>{kPoll})) << HexBytes(pairs);
    }
}

TEST_F(TransferFixture, AnEndlessStreamOfDataPairsStopsAfter38Pairs) {
    Bytes endless;
    for (int i = 0; i < 100; ++i) {
        endless.insert(endless.end(), {0x00, 0x55});
    }
    wire->expect(kPoll, {ScriptedLink::Data(endless)});
    EXPECT_EQ(transfer(), 76);
    EXPECT_EQ(wire->writes().size(), 1U);
    EXPECT_EQ(clock.now().count(), 0) << "no read waited: the 39th pair was never asked for";
}

TEST_F(TransferFixture, NeverCopiesMoreThanTheCallerWants) {
    wire->expect(kPoll, {ScriptedLink::Data({0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00,
                                             0x06, 0x01, 0x15})});
    answer.fill(0xEE);
    EXPECT_EQ(transfer(10), 10);
    EXPECT_EQ(answer[10], 0xEE);
    EXPECT_EQ(wire->writes(), (std::vector<Bytes>{kPoll, kAck}));
}

TEST_F(TransferFixture, APairCutByTheLineIsCompletedOrDropped) {
    wire->expect(kPoll, {ScriptedLink::Data({0x00}), ScriptedLink::Gap(), ScriptedLink::Data({0x07, 0x01}),
                         ScriptedLink::Gap(), ScriptedLink::Data({0x07})});
    EXPECT_EQ(transfer(), 4);
    EXPECT_EQ(got(4), (Bytes{0x00, 0x07, 0x01, 0x07}));

    wire->expect(kPoll, {ScriptedLink::Data({0x00, 0x07, 0x00}), ScriptedLink::Silence()});
    EXPECT_EQ(transfer(), 2) << "the half pair is not stored";
}

TEST_F(TransferFixture, AReadErrorDeliversThePairsSoFar) {
    wire->expect(kPoll,
                 {ScriptedLink::Data({0x00, 0x02, 0x00, 0x03}), ScriptedLink::Gap(), ScriptedLink::Fail()});
    EXPECT_EQ(transfer(), 4);
    EXPECT_EQ(wire->writes().size(), 1U);
}

TEST_F(TransferFixture, RawModeAndWriteOnly) {
    context.tester.TesterReadMode = 0;
    wire->expect(kPoll, {ScriptedLink::Data({'.', 'X', '.'})});
    EXPECT_EQ(transfer(2), 2);
    EXPECT_EQ(transfer(0), 0);
    EXPECT_EQ(wire->writes(), (std::vector<Bytes>{kPoll, kPoll}));
    EXPECT_EQ(clock.now().count(), 0) << "wanted 0 reads nothing";
}

TEST_F(TransferFixture, BytesWaitingBeforeAFrameAreDroppedAndTraced) {
    // A coin answer arrives after the read gave up; read as the answer to the next POLL it would
    // keep the program one answer behind and be acknowledged in place of that one.
    context.debugFlags = 0x8002;
    const test::DebugCapture trace;
    wire->expect(kPoll, {ScriptedLink::Silence(), ScriptedLink::Data({0x00, 0x52, 0x00, 0x0A, 0x01, 0x5C})});
    EXPECT_EQ(transfer(), 0);
    wire->expect(kPoll, {ScriptedLink::Data({0x01, 0x00})});
    EXPECT_EQ(transfer(), 2);
    EXPECT_EQ(got(2), (Bytes{0x01, 0x00}));
    EXPECT_EQ(wire->writes(), (std::vector<Bytes>{kPoll, kPoll}));
    EXPECT_EQ(context.lost.staleBytes, 6);
    EXPECT_EQ(context.lost.count, 0) << "the changer repeats an answer nobody acknowledged";
    EXPECT_NE(std::find(trace.lines().begin(), trace.lines().end(), "stale(06):    00 52 00 0A 01 5C\n"),
              trace.lines().end());
}

TEST(LostAnswers, OnlyAnAnswerTheTesterAcknowledgedThatNeverArrivedWholeIsLost) {
    // A late event answer that arrives whole is kept for the next POLL, not lost.
    const Bytes lateCoin{0x00, 0x52, 0x00, 0x0A, 0x01, 0x5C};
    struct Case {
        const char* what;
        int testerAcks;
        std::vector<ScriptedLink::Reply> replies; // to the first POLL
        std::vector<Bytes> lost;
        std::vector<Bytes> held;
    };
    const std::vector<Case> cases{
        {"late, acknowledged by the Tester",
         1,
         {ScriptedLink::Silence(), ScriptedLink::Data(lateCoin)},
         {},
         {{0x52, 0x0A, 0x5C}}},
        {"late, left for the changer to repeat",
         0,
         {ScriptedLink::Silence(), ScriptedLink::Data(lateCoin)},
         {},
         {}},
        {"late behind a raw answer",
         1,
         {ScriptedLink::Silence(), ScriptedLink::Data({'.'}), ScriptedLink::Data(lateCoin)},
         {},
         {{0x52, 0x0A, 0x5C}}},
        {"late with a bad checksum: the Tester did not acknowledge it",
         1,
         {ScriptedLink::Silence(), ScriptedLink::Data({0x00, 0x52, 0x00, 0x0A, 0x01, 0x5D})},
         {},
         {}},
        {"a late lone ACK", 1, {ScriptedLink::Silence(), ScriptedLink::Data({0x01, 0x00})}, {}, {}},
        {"last byte lost on the link",
         1,
         {ScriptedLink::Data({0x00, 0x52, 0x00, 0x0A, 0x01})},
         {{0x52, 0x0A}},
         {}},
        {"cut short, its rest arrives late: whole after all",
         1,
         {ScriptedLink::Data({0x00, 0x00, 0x00, 0x00}), ScriptedLink::Silence(),
          ScriptedLink::Data({0x00, 0x07, 0x01, 0x07})},
         {},
         {{0x00, 0x00, 0x07, 0x07}}},
        {"last byte lost, left for the changer to repeat",
         0,
         {ScriptedLink::Data({0x00, 0x52, 0x00, 0x0A, 0x01})},
         {},
         {}},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        f.context.tester.TesterAcksMdb = c.testerAcks;
        std::vector<Bytes> lost;
        f.context.lost.observer = [&lost](std::span<const std::uint8_t> data) {
            lost.emplace_back(data.begin(), data.end());
        };
        std::array<std::uint8_t, 80> answer{};
        f.wire->expect(kPoll, c.replies);
        TesterTransfer(f.context, kPoll, answer, AnswerUse::Events);
        f.wire->expect(kPoll, {ScriptedLink::Data({0x01, 0x00})});
        EXPECT_EQ(TesterTransfer(f.context, kPoll, answer, AnswerUse::Events), 2) << c.what;
        EXPECT_EQ(lost, c.lost) << c.what;
        EXPECT_EQ(f.context.lost.count, static_cast<int>(c.lost.size())) << c.what;
        std::vector<Bytes> held;
        for (const auto& h : f.context.exchanges.held) {
            held.push_back(h.answer);
        }
        EXPECT_EQ(held, c.held) << c.what;
    }
}

// At 2.6 an answer of data that comes while an earlier exchange is still owed waits for what
// follows it, as it may be that exchange's, late; not when the exchange owed cannot have it: a
// command answered by ACK alone, or a frame sent again whose earlier send was answered otherwise.
TEST(LostAnswers, AnAnswerTheOwedExchangeCannotHaveIsTakenAtOnce) {
    const Bytes reset{0x02, 0x88, 0x10};
    const Bytes poll{0x02, 0x88, 0x12};
    const Bytes setup{0x07, 0x88, 0x11, 0x00, 0x03, 0x10, 0x02, 0x01};
    const Bytes justReset{0x00, 0x00, 0x01, 0x00};
    const Bytes config{0x00, 0x01, 0x00, 0x03, 0x01, 0x04};
    const Bytes prices{0x07, 0x88, 0x11, 0x01, 0x00, 0xC8, 0x00, 0x50};
    struct Send {
        Bytes frame;
        AnswerUse use;
        std::vector<ScriptedLink::Reply> replies;
    };
    struct Case {
        const char* what;
        std::vector<Send> before;
        Send last;
    };
    const std::vector<Case> cases{
        {"a RESET that never answered",
         {{reset, AnswerUse::Ack, {}}},
         {poll, AnswerUse::Reply, {ScriptedLink::Data(justReset)}}},
        {"a POLL sent again after silence, answered JUST RESET",
         {{poll, AnswerUse::Reply, {}}, {poll, AnswerUse::Reply, {ScriptedLink::Data(justReset)}}},
         {setup, AnswerUse::Reply, {ScriptedLink::Data(config)}}},
        {"a SETUP sent again after silence, answered with the configuration; then an ACK",
         {{setup, AnswerUse::Reply, {}}, {setup, AnswerUse::Reply, {ScriptedLink::Data(config)}}},
         {prices, AnswerUse::Ack, {ScriptedLink::Data({0x01, 0x00})}}},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        std::array<std::uint8_t, 80> answer{};
        for (const Send& s : c.before) {
            f.wire->expect(s.frame, s.replies);
            TesterTransfer(f.context, s.frame, answer, s.use);
        }
        f.wire->expect(c.last.frame, c.last.replies);
        const auto sent = f.clock.now();
        const Bytes& pairs = c.last.replies.front().bytes;
        EXPECT_EQ(TesterTransfer(f.context, c.last.frame, answer, c.last.use), static_cast<int>(pairs.size()))
            << c.what;
        EXPECT_LT((f.clock.now() - sent).count(), 500) << c.what;
        EXPECT_EQ(f.wire->writes().back(), pairs.size() > 2 ? kAck : c.last.frame) << c.what;
        EXPECT_TRUE(f.context.exchanges.owed.empty()) << c.what;
    }
}

TEST(TesterChecks, PresenceAnswers) {
    const Bytes check{0x02, 0x85, 0x0A};
    struct Case {
        Bytes answer;
        int check;
        int raw;
    };
    for (const Case& c : {Case{{'.'}, 0, 0}, Case{{'X'}, 0, 0}, Case{{'.', '.'}, 2001, 0},
                          Case{{'?'}, 2001, 5000}, Case{{}, 2001, 5000}}) {
        LinkFixture f;
        f.context.tester.TesterReadMode = 0;
        f.wire->expect(check, {ScriptedLink::Data(c.answer)});
        EXPECT_EQ(TesterCheck(f.context), c.check) << HexBytes(c.answer);
        f.wire->expect(check, {ScriptedLink::Data(c.answer)});
        EXPECT_EQ(TesterCheckAlive(f.context), c.check == 0 ? 0 : 5000);
        f.wire->expect(check, {ScriptedLink::Data(c.answer)});
        EXPECT_EQ(TesterCheckRaw(f.context), c.raw) << HexBytes(c.answer);
        EXPECT_EQ(f.context.tester.TesterReadMode, 1);
        EXPECT_TRUE(f.wire->mismatches().empty());
    }
    LinkFixture closed;
    closed.context.link.connection.reset();
    EXPECT_EQ(TesterCheck(closed.context), 2001);
}

TEST(TesterChecks, ATesterLeftInMonitorModeIsSwitchedOffOnceAtSessionStart) {
    const Bytes check{0x02, 0x85, 0x0A};
    const Bytes monitorOff{0x01, 0x91};
    LinkFixture f;
    f.context.tester.TesterReadMode = 0;
    f.context.debugFlags = 0x8002;
    const test::DebugCapture trace;
    f.wire
        ->expect(check, {ScriptedLink::Data({0x00, 0x12, 0x34})}) // still streaming a recording
        .expect(monitorOff, {ScriptedLink::Data({0x56, '.'})})
        .expect(check, {ScriptedLink::Data({'.'})});
    EXPECT_EQ(TesterCheckAtSessionStart(f.context), 0);
    EXPECT_TRUE(f.wire->scriptDone());
    EXPECT_TRUE(f.wire->mismatches().empty());
    EXPECT_EQ(f.context.tester.TesterReadMode, 0);
    EXPECT_NE(std::find(trace.lines().begin(), trace.lines().end(),
                        "no Tester answer: monitor off (01 91), then check again\n"),
              trace.lines().end());

    // Records already on their way when the monitor stopped answer the first check after it.
    LinkFixture late;
    late.context.tester.TesterReadMode = 0;
    late.wire->expect(check, {ScriptedLink::Data({0x00, 0x12, 0x34})})
        .expect(monitorOff, {ScriptedLink::Data({0x56})})
        .expect(check, {ScriptedLink::Data({0x78, 0x9a})})
        .expect(check, {ScriptedLink::Data({'.'})});
    EXPECT_EQ(TesterCheckAtSessionStart(late.context), 0);
    EXPECT_TRUE(late.wire->scriptDone());

    LinkFixture silent;
    silent.context.tester.TesterReadMode = 0;
    silent.wire->expect(check).expect(monitorOff).expect(check).expect(check).expect(check);
    EXPECT_EQ(TesterCheckAtSessionStart(silent.context), 2001);
    EXPECT_EQ(silent.wire->writes(), (std::vector<Bytes>{check, monitorOff, check, check, check}));
}

TEST(TesterChecks, VersionAbove26MeansTheTesterAcknowledges) {
    const Bytes query{0x02, 0x90, 0x01};
    struct Case {
        Bytes answer;
        bool ok;
        int acks;
    };
    for (const Case& c :
         {Case{{0x02, 0x07}, true, 1}, Case{{0x02, 0x06}, true, 0}, Case{{0x03, 0x00}, true, 1},
          Case{{0x02}, false, 0}, Case{{0x02, 0x07, 0x00}, false, 0}}) {
        LinkFixture f;
        f.context.tester.TesterReadMode = 0;
        f.context.tester.TesterAcksMdb = 1;
        f.wire->expect(query, {ScriptedLink::Data(c.answer)});
        EXPECT_EQ(TesterReadVersion(f.context), c.ok) << HexBytes(c.answer);
        EXPECT_EQ(f.context.tester.TesterAcksMdb, c.acks) << HexBytes(c.answer);
    }
}

TEST(TesterFrames, TheCatalogue) {
    const std::array<std::uint8_t, 3> mdb{0x08, 0x01, 0x02};
    const std::array<std::uint8_t, 39> tooLong{};
    const std::array<std::uint8_t, 5> cctalk{0x02, 0x00, 0x01, 0xFE, 0xFF};
    const std::vector<std::pair<TesterFrame, Bytes>> cases{
        {frames::MonitorEnd(), {0x01, 0x80}},
        {frames::BdvByte(0x20), {0x02, 0x81, 0x20}},
        {frames::PresenceCheck(), {0x02, 0x85, 0x0A}},
        {frames::BdvStart(), {0x05, 0x85, 0x44, 0x04, 0x40, 0xC0}},
        {frames::MdbAcknowledge(), {0x02, 0x86, 0x00}},
        {frames::MdbMessage(mdb), {0x04, 0x88, 0x08, 0x01, 0x02}},
        {frames::MdbMessage(tooLong), {}},
        {frames::CcTalkMessage(cctalk), {0x06, 0x8D, 0x02, 0x00, 0x01, 0xFE, 0xFF}},
        {frames::MonitorStartSerialLow(), {0x01, 0x8E}},
        {frames::WakeUp(), {0x01, 0x8F}},
        {frames::AboutNotice(), {0x01, 0x90}},
        {frames::TypeQuery(), {0x02, 0x90, 0x00}},
        {frames::VersionQuery(), {0x02, 0x90, 0x01}},
        {frames::MonitorOff(), {0x01, 0x91}},
        {frames::MonitorDialogOpen(), {0x02, 0x91, 0x00}},
        {frames::MonitorDialogClose(), {0x02, 0x91, 0x01}},
        {frames::MonitorStartMdb(true), {0x01, 0x92}},
        {frames::MonitorStartMdb(false), {0x01, 0x93}},
        {frames::SessionEnd(), {0x02, 0x94, 0x00}},
        {frames::SessionStart(), {0x02, 0x94, 0x01}},
        {frames::DisplayText("<< Diagnostic >"), {0x13, 0x94, 0x03, 0x0A, 0x0D, '<', '<', ' ', 'D', 'i',
                                                  'a',  'g',  'n',  'o',  's',  't', 'i', 'c', ' ', '>'}},
        {frames::TalkMonitorStart(), {0x01, 0x95}},
        {frames::TalkMonitorStop(), {0x01, 0x96}},
        {frames::MonitorStartSerialHigh(), {0x01, 0x97}},
        {frames::MonitorStartBdv(), {0x01, 0x98}},
        {frames::MonitorStartDex(), {0x01, 0x99}},
    };
    for (const auto& [frame, bytes] : cases) {
        EXPECT_EQ(Bytes(frame.bytes().begin(), frame.bytes().end()), bytes) << HexBytes(bytes);
    }
}

} // namespace
} // namespace tolvan::link
