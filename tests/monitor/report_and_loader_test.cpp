// The printed report's layout and the piecewise file loader.
#include "monitor/monitor_file.h"
#include "monitor/monitor_file_loader.h"
#include "monitor/monitor_report.h"
#include "monitor/replay.h"
#include "platform/file_io.h"
#include "rows_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace tolvan::monitor {
namespace {

using test::M;
using test::S;

// n POLL exchanges answered by ACK: three rows each.
std::vector<CodedRecord> Polls(std::size_t n) {
    std::vector<CodedRecord> out;
    for (std::size_t i = 0; i < n; ++i) {
        for (const test::Rec r :
             {test::Rec{M, true, 0x0b}, test::Rec{M, false, 0x0b}, test::Rec{S, true, 0x00}}) {
            out.push_back({test::Make(r), 3});
        }
    }
    return out;
}

MonitorRows RowsOf(const std::vector<CodedRecord>& coded) {
    MonitorRows rows;
    ReplayRecording(MonitorVariant::Mdb, coded, rows);
    return rows;
}

std::vector<ReportPage> Layout(const ReportSetup& setup, const MonitorRows& rows,
                               std::optional<std::span<const std::size_t>> only = std::nullopt) {
    std::vector<ReportPage> pages;
    LayoutReport(setup, rows, only, [&](const ReportPage& p) { pages.push_back(p); });
    return pages;
}

bool Has(const ReportPage& page, int x, const std::string& text) {
    for (const ReportText& t : page.texts) {
        if (t.x == x && t.text == text) {
            return true;
        }
    }
    return false;
}

TEST(MonitorReport, HeaderOnEveryPageRemarksOnTheFirstAndRowsInColumns) {
    const MonitorRows rows = RowsOf(Polls(40)); // 120 rows
    ReportSetup setup{"Date : 1.2.2026  Time : 09:05",
                      "/data/Monitor.BIN",
                      "Date : 31.1.2026  Time : 17:00",
                      "Changer 4711\r\n" + std::string(75, 'x'),
                      "Remarks",
                      100,
                      7000};
    const auto pages = Layout(setup, rows);
    ASSERT_EQ(pages.size(), 3U);
    for (const ReportPage& page : pages) {
        EXPECT_TRUE(Has(page, 750, "Tolvan Monitoring   Date : 1.2.2026  Time : 09:05"));
        EXPECT_TRUE(Has(page, 3750, "Page : " + std::to_string(page.number)));
        EXPECT_TRUE(Has(page, 100, "/data/Monitor.BIN"));
        EXPECT_TRUE(Has(page, 100, "Monitor Date : 31.1.2026  Time : 17:00"));
        EXPECT_TRUE(Has(page, 100, std::string(75, '-')));
        for (const ReportText& t : page.texts) {
            EXPECT_LE(t.y, setup.pageHeight) << t.text;
        }
    }
    EXPECT_TRUE(Has(pages[0], 100, "*********** Remarks *************************************"));
    EXPECT_TRUE(Has(pages[0], 500, "Changer 4711"));
    EXPECT_TRUE(Has(pages[0], 500, std::string(70, 'x')));
    EXPECT_TRUE(Has(pages[0], 500, "xxxxx"));
    EXPECT_TRUE(Has(pages[0], 100, std::string(70, '*')));
    EXPECT_FALSE(Has(pages[1], 500, "Changer 4711"));
    EXPECT_TRUE(Has(pages[0], 100, "0b* 0b "));
    EXPECT_TRUE(Has(pages[0], 1800, "00* "));
    EXPECT_TRUE(Has(pages[0], 4000, "00:00,000"));

    const std::vector<std::size_t> only{1, 2};
    const auto selected = Layout(setup, rows, only);
    ASSERT_EQ(selected.size(), 1U);
    std::size_t rowTexts = 0;
    for (const ReportText& t : selected[0].texts) {
        rowTexts += t.x == 3400 ? 1 : 0;
    }
    EXPECT_EQ(rowTexts, 2U);
}

TEST(MonitorReport, RemarksSplitIntoAtMostTwentyPiecesOfSeventy) {
    EXPECT_EQ(ReportRemarkPieces("a\r\nb"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ReportRemarkPieces(std::string(141, 'y')).size(), 3U);
    std::string many;
    for (int i = 0; i < 30; ++i) {
        many += "line\r\n";
    }
    EXPECT_EQ(ReportRemarkPieces(many).size(), 20U);
}

TEST(MonitorFileLoader, PiecesGiveTheSameRowsAsTheWholeFile) {
    tolvan::test::TempDir dir;
    std::vector<CodedRecord> coded = Polls(1000);
    const MonitorRecording recording{"remark", "Date : 1.2.2026  Time : 09:05", coded};
    std::string bytes = MonitorFileBytes(MonitorVariant::Mdb, recording);
    bytes += "0b00"; // an incomplete trailing group is ignored
    dir.write("m.bin", bytes);

    MonitorFileLoader loader(MonitorVariant::Mdb, dir.path() / "m.bin");
    ASSERT_EQ(loader.open(), FileLoad::Ok);
    EXPECT_EQ(loader.head().remarks, "remark");
    EXPECT_EQ(loader.head().dateLine, "Date : 1.2.2026  Time : 09:05");
    MonitorRows rows;
    std::vector<CodedRecord> loaded;
    LoadChunk chunk;
    int last = 0;
    while (loader.nextChunk(700, chunk)) {
        rows.appendRows(chunk.rows);
        loaded.insert(loaded.end(), chunk.coded.begin(), chunk.coded.end());
        EXPECT_GE(chunk.progress, last);
        last = chunk.progress;
    }
    EXPECT_EQ(last, 98);
    EXPECT_EQ(loaded, coded);
    const MonitorRows whole = RowsOf(coded);
    ASSERT_EQ(rows.size(), whole.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows.masterText(i) + rows.slaveText(i) + rows.responseText(i) + rows.absoluteText(i),
                  whole.masterText(i) + whole.slaveText(i) + whole.responseText(i) + whole.absoluteText(i))
            << i;
    }

    EXPECT_EQ(MonitorFileLoader(MonitorVariant::CcTalk, dir.path() / "m.bin").open(), FileLoad::WrongHeader);
    EXPECT_EQ(MonitorFileLoader(MonitorVariant::Mdb, dir.path() / "none.bin").open(), FileLoad::Unreadable);
    dir.write("far.bin", "Quibus Monitoring:\r\n" + std::string(600, 'r') + "Data - Coded:\r\n");
    EXPECT_EQ(MonitorFileLoader(MonitorVariant::Mdb, dir.path() / "far.bin").open(), FileLoad::NoData);
}

} // namespace
} // namespace tolvan::monitor
