#include "monitor/copy_text.h"
#include "rows_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::monitor {
namespace {

using test::Decode;
using test::Rec;
using Rows = std::vector<std::string>;

using test::M;
using test::S;

TEST(MdbRows, PollWithAnswerAndAck) {
    // POLL 0B 0B, answer 02 00 02* after 1 ms, ACK 00, next POLL.
    const Rows rows = Decode(MonitorVariant::Mdb, {{M, true, 0x0b, 100},
                                                   {M, false, 0x0b},
                                                   {S, false, 0x02, 125},
                                                   {S, false, 0x00},
                                                   {S, true, 0x02},
                                                   {M, false, 0x00, 50},
                                                   {M, true, 0x0b, 1000}});
    EXPECT_EQ(rows, (Rows{"|||", "0b* 0b ||800 us|00:00,001", "|02 00 02* |80 us|00:00,002",
                          "00 ||400 us|00:00,010"}));
}

TEST(MdbRows, PollWithLoneAckGivesAnEmptyRow) {
    const Rows rows =
        Decode(MonitorVariant::Mdb, {{M, true, 0x0b}, {M, false, 0x0b}, {S, true, 0x00}, {M, true, 0x0b}});
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[1].substr(0, 8), "0b* 0b |");
    EXPECT_EQ(rows[2].substr(0, 6), "|00* |");
    EXPECT_EQ(rows[3], "|||");
}

TEST(MdbRows, LongLinesContinueOnTheNextRow) {
    std::vector<Rec> recs{{M, true, 0x09}};
    for (std::uint8_t i = 1; i <= 10; ++i) {
        recs.push_back({M, false, i});
    }
    recs.push_back({M, true, 0x0b});
    const Rows rows = Decode(MonitorVariant::Mdb, recs);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[1], "09* 01 02 03 04 05 06 07 08 ||80 us|00:00,000");
    EXPECT_EQ(rows[2], "09 0a |||");

    std::vector<Rec> answer{{M, true, 0x0a}};
    for (std::uint8_t i = 1; i <= 10; ++i) {
        answer.push_back({S, false, i});
    }
    const Rows slave = Decode(MonitorVariant::Mdb, answer);
    EXPECT_EQ(slave.back(), "|01 02 03 04 05 06 07 08 09 | |");
}

TEST(MdbRows, AnswerWithoutNinthBitMixesWithTheAck) {
    const Rows rows =
        Decode(MonitorVariant::Mdb,
               {{M, true, 0x0b}, {M, false, 0x0b}, {S, false, 0x02}, {M, false, 0x00}, {M, true, 0x33}});
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[2].substr(0, 7), "02 00 |")
        << "the mixed line is written as a master row after a master byte";
}

TEST(CopyText, PadsColumnsAndEndsLinesWithCrLf) {
    MonitorRows rows;
    RowBuilder builder(MonitorVariant::Mdb, rows);
    for (const Rec r : {Rec{M, true, 0x0b}, Rec{M, false, 0x0b}, Rec{S, true, 0x00}}) {
        builder.add(test::Make(r));
    }
    const std::size_t selected[] = {1, 2};
    const std::string heading =
        "Master                       Slave                       Response Time  Absolute Time\r\n";
    const std::string master = "0b* 0b " + std::string(21, ' ') + " " + std::string(28, ' ') + " ";
    const std::string slave = std::string(28, ' ') + " " + "00* " + std::string(24, ' ') + " ";
    const std::string times = "80 us" + std::string(10, ' ') + "00:00,000\r\n";
    EXPECT_EQ(CopyText(rows, selected), heading + master + times + slave + times);
    EXPECT_EQ(CopyText(rows, {}),
              "Master                       Slave                       Response Time  Absolute Time\r\n");
}

} // namespace
} // namespace tolvan::monitor
