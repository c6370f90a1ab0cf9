// ccTalk timing and protocol findings: the reply limit of 50 ms and the inter-byte limit of 10 ms,
// each at the last Tester step within and the first past it, and the faults of an answer, each
// with the row a jump goes to. The Tester counts from byte start to byte start; the limits count
// the quiet bus after a byte of 1042 us.
#include "monitor/analysis/cctalk_analysis.h"
#include "monitor/analysis/row_meanings.h"
#include "tests/monitor/analysis/recording_builder.h"
#include "tests/sim/sim_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::monitor::analysis {
namespace {

using namespace std::chrono_literals;
using test::AppendBytes;
using test::Bytes;
using test::CcTalkMessage;
using test::kCoarse;
using test::RecordsOfStream;

// What a finding says, where it points: "late answer: 56302 us, limit 50000 us @2".
std::vector<std::string> Said(const CcTalkAnalysis& a) {
    std::vector<std::string> out;
    for (const Finding& f : a.findings()) {
        EXPECT_EQ(f.row, a.messages().at(f.exchange).row);
        out.push_back(FindingText(f) + " @" + std::to_string(f.exchange));
    }
    return out;
}

TEST(CcTalkFindings, AnswerTimeAndInterByteGapAgainstTheirLimits) {
    struct Case {
        const char* what;
        bool gapInAnswer; // else before the answer
        int ticks;
        std::vector<std::string> said;
    };
    const std::vector<Case> cases{
        {"answer one step inside", false, 5 | kCoarse, {}},
        {"answer at the last step within", false, 6 | kCoarse, {}},
        {"answer one step late", false, 7 | kCoarse, {"late answer: 56302 us, limit 50000 us @1"}},
        // The display cuts a message at 512 ticks; the pause that cut an answer is a gap beyond
        // the limit, or else the device broke the answer off.
        {"gap one step inside", true, 1379, {"incomplete answer @1"}},
        {"gap at the last step within", true, 1380, {"incomplete answer @1"}},
        {"gap one step past", true, 1381, {"inter-byte gap: 10006 us, limit 10000 us @1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CaptureRecord> records;
        AppendBytes(records, CcTalkMessage(2, 1, 229));
        const Bytes answer = CcTalkMessage(1, 2, 0, {3, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0});
        if (c.gapInAnswer) {
            AppendBytes(records, Bytes(answer.begin(), answer.begin() + 6), 200); // the rest never comes
            AppendBytes(records, CcTalkMessage(2, 1, 254), c.ticks);
        } else {
            AppendBytes(records, answer, c.ticks);
            AppendBytes(records, CcTalkMessage(2, 1, 254));
        }
        AppendBytes(records, CcTalkMessage(1, 2, 0));
        const auto a = AnalyseCcTalkRecords(records);
        EXPECT_EQ(Said(*a), c.said);
    }
}

TEST(CcTalkFindings, ProtocolFaultsNameTheMessage) {
    struct Case {
        const char* what;
        std::vector<Bytes> messages;
        std::vector<std::string> said;
    };
    Bytes badSum = CcTalkMessage(1, 2, 0, {2});
    badSum.back() ^= 0x01;
    Bytes badCommand = CcTalkMessage(2, 1, 248);
    badCommand.back() ^= 0x01;
    const std::vector<Case> cases{
        {"clean",
         {CcTalkMessage(2, 1, 248), CcTalkMessage(1, 2, 0, {0}), CcTalkMessage(3, 1, 254),
          CcTalkMessage(1, 3, 0)},
         {}},
        {"NAK", {CcTalkMessage(2, 1, 231, {0xFF, 0xFF}), CcTalkMessage(1, 2, 5)}, {"NAK @1"}},
        {"answer from another address",
         {CcTalkMessage(2, 1, 248), CcTalkMessage(1, 3, 0, {0})},
         {"answer from the wrong address @1"}},
        {"any address answers a broadcast", {CcTalkMessage(0, 1, 254), CcTalkMessage(1, 3, 0)}, {}},
        {"answer checksum", {CcTalkMessage(2, 1, 248), badSum}, {"checksum error @1"}},
        {"a broken command is not answered",
         {badCommand, CcTalkMessage(2, 1, 254), CcTalkMessage(1, 2, 0)},
         {"checksum error @0"}},
        {"no answer",
         {CcTalkMessage(2, 1, 254), CcTalkMessage(3, 1, 254), CcTalkMessage(1, 3, 0),
          CcTalkMessage(2, 1, 254)},
         {"no answer @0"}},
        {"an answer before any command",
         {CcTalkMessage(1, 2, 0, {0}), CcTalkMessage(2, 1, 254), CcTalkMessage(1, 2, 0)},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CaptureRecord> records;
        for (const Bytes& m : c.messages) {
            AppendBytes(records, m);
        }
        const auto a = AnalyseCcTalkRecords(records);
        EXPECT_EQ(Said(*a), c.said);
    }
    // The severities a factory gates on.
    EXPECT_EQ(SeverityOf(FindingKind::WrongAddress), Severity::Error);
    EXPECT_EQ(SeverityOf(FindingKind::Nak), Severity::Warning);
    EXPECT_EQ(SeverityOf(FindingKind::NoAnswer), Severity::Info);
}

TEST(CcTalkFindings, TheMonitorsFindingsListHoldsThemAndTheVirtualTesterStreamHasNone) {
    std::vector<CodedRecord> coded;
    std::vector<CaptureRecord> records;
    AppendBytes(records, CcTalkMessage(2, 1, 254));
    AppendBytes(records, CcTalkMessage(1, 2, 5));
    for (const CaptureRecord& r : records) {
        coded.push_back({r, 3});
    }
    const RowMeanings meanings(MonitorVariant::CcTalk, coded);
    ASSERT_EQ(meanings.findings().size(), 1U);
    EXPECT_EQ(meanings.findings()[0].kind, FindingKind::Nak);
    EXPECT_EQ(meanings.meaning(meanings.findings()[0].row), "from 2: NAK");

    sim::test::SimFixture sim;
    (void)sim.raw({0x01, 0x8E});
    sim.clock.advance(3s);
    const sim::test::Bytes stream = sim.drain();
    const std::vector<CaptureRecord> fromSim = RecordsOfStream(stream);
    const auto a = AnalyseCcTalkRecords(fromSim);
    ASSERT_GT(a->messages().size(), 24U);
    EXPECT_EQ(Said(*a), std::vector<std::string>{});
}

} // namespace
} // namespace tolvan::monitor::analysis
