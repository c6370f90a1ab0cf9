// ccTalk messages named by their header and answers read by the header they answer, with the
// event buffer of header 229 counted against the previous answer.
#include "monitor/analysis/cctalk_analysis.h"
#include "tests/monitor/analysis/recording_builder.h"
#include "tests/sim/sim_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::monitor::analysis {
namespace {

using namespace std::chrono_literals;
using test::Bytes;

// A message as the bus carries it; a first gap of ticks.
void Message(std::vector<CaptureRecord>& out, std::uint8_t to, std::uint8_t from, std::uint8_t header,
             const Bytes& data, int firstTicks = 0x300) {
    test::AppendBytes(out, test::CcTalkMessage(to, from, header, data), firstTicks);
}

std::vector<std::string> Meanings(const std::vector<CaptureRecord>& records) {
    const auto a = AnalyseCcTalkRecords(records);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < a->messages().size(); ++i) {
        out.push_back(a->meaning(i));
    }
    return out;
}

TEST(CcTalkMeaning, RequestsByHeaderNameAndAnswersByTheHeaderTheyAnswer) {
    struct Case {
        std::uint8_t header;
        Bytes request;
        Bytes answer;
        std::string requestText;
        std::string answerText;
    };
    const std::vector<Case> cases{
        {254, {}, {}, "to 2: Header 254 - Simple Poll", "from 2: Simple Poll: ACK"},
        {248, {}, {2}, "to 2: Header 248 - Request Status", "from 2: Request Status: String is active"},
        {246,
         {},
         {'W', 'H', 'M'},
         "to 2: Header 246 - Request Manufacturer ID",
         "from 2: Request Manufacturer ID: \"WHM\""},
        {242,
         {},
         {0x01, 0x02, 0x00},
         "to 2: Header 242 - Request Serial Number",
         "from 2: Request Serial Number: 513"},
        {231,
         {0xFF, 0x00},
         {},
         "to 2: Header 231 - Modify Inhibit Status 255 0",
         "from 2: Modify Inhibit Status: ACK"},
        {230,
         {},
         {0x0F},
         "to 2: Header 230 - Request Inhibit Status",
         "from 2: Request Inhibit Status: malformed, 1 data bytes"},
        {200, {}, {7}, "to 2: unknown header 200", "from 2: answer to unknown header 200: 7"},
    };
    for (const Case& c : cases) {
        std::vector<CaptureRecord> records;
        Message(records, 2, 1, c.header, c.request);
        Message(records, 1, 2, 0, c.answer);
        EXPECT_EQ(Meanings(records), (std::vector<std::string>{c.requestText, c.answerText}));
    }
}

TEST(CcTalkMeaning, BufferedEventsCountFromThePreviousAnswer) {
    std::vector<CaptureRecord> records;
    const auto poll = [&](const Bytes& events) {
        Message(records, 2, 1, 229, {});
        Message(records, 1, 2, 0, events);
    };
    poll({5, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0});  // first seen: nothing to count from
    poll({5, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0});  // unchanged
    poll({7, 0, 1, 3, 1, 1, 2, 0, 0, 0, 0});  // newest first
    poll({14, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}); // seven new, five held
    poll({254, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    poll({1, 4, 1, 2, 2, 0, 0, 0, 0, 0, 0}); // the counter skips 0 when it wraps
    poll({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); // reset
    const std::vector<std::string> m = Meanings(records);
    ASSERT_EQ(m.size(), 14U);
    const std::string read = "from 2: Read Buffered Credit or Error Codes: ";
    EXPECT_EQ(m[1], read + "event counter 5");
    EXPECT_EQ(m[3], read + "event counter 5, no new events");
    EXPECT_EQ(m[5], read + "event counter 7, 2 new: coin 3 to sorter path 1, error 1 Reject coin");
    EXPECT_EQ(m[7],
              read + "event counter 14, 7 new: coin 1 to sorter path 1, coin 1 to sorter path 1, coin 1 to "
                     "sorter path 1, coin 1 to sorter path 1, coin 1 to sorter path 1, 2 lost");
    EXPECT_EQ(m[11], read + "event counter 1, 2 new: coin 2 to sorter path 2, coin 4 to sorter path 1");
    EXPECT_EQ(m[13], read + "event counter 0: reset");
}

TEST(CcTalkMeaning, DamagedMessagesSaySoAndKeepTheirRows) {
    std::vector<CaptureRecord> records;
    Message(records, 2, 1, 254, {});
    Message(records, 2, 1, 254, {});
    records.back().data ^= 0x01; // the checksum
    Message(records, 2, 1, 229, {});
    records.pop_back(); // cut short: the next request follows after a pause
    Message(records, 2, 1, 248, {});
    Message(records, 1, 2, 5, {});
    Message(records, 1, 2, 0, {9});
    const auto a = AnalyseCcTalkRecords(records);
    std::vector<std::string> m;
    for (std::size_t i = 0; i < a->messages().size(); ++i) {
        m.push_back(a->meaning(i));
        EXPECT_LT(a->messages()[i].row, a->rows().size() + 1);
    }
    EXPECT_EQ(m, (std::vector<std::string>{"to 2: Header 254 - Simple Poll", "checksum error",
                                           "incomplete message", "to 2: Header 248 - Request Status",
                                           "from 2: NAK", "from 2: answer without a request: 9"}));
    // Each message starts its own row, the damaged ones too.
    for (std::size_t i = 1; i < a->messages().size(); ++i) {
        EXPECT_EQ(a->messages()[i].row, i);
    }
}

TEST(CcTalkMeaning, VirtualTesterStreamReadsAsBufferedCreditPolls) {
    sim::test::SimFixture sim;
    (void)sim.raw({0x01, 0x8E});
    sim.clock.advance(3s);
    const sim::test::Bytes stream = sim.drain();
    const std::vector<CaptureRecord> records = test::RecordsOfStream(stream);
    const std::vector<std::string> m = Meanings(records);
    ASSERT_GT(m.size(), 24U);
    EXPECT_EQ(m[0], "to 2: Header 229 - Read Buffered Credit or Error Codes");
    EXPECT_EQ(m[1], "from 2: Read Buffered Credit or Error Codes: event counter 0: reset");
    EXPECT_NE(
        std::find(
            m.begin(), m.end(),
            "from 2: Read Buffered Credit or Error Codes: event counter 1, 1 new: coin 1 to sorter path 1"),
        m.end());
}

} // namespace
} // namespace tolvan::monitor::analysis
