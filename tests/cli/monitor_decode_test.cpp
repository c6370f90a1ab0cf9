// monitor decode reads a recording block by block: the rows must be those of the whole file
// replayed at once, whatever the block boundaries cut.
#include "cli/monitor_decode.h"
#include "monitor/copy_text.h"
#include "monitor/monitor_file.h"
#include "monitor/replay.h"
#include "tests/cli/cli_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <numeric>
#include <sstream>

namespace tolvan::cli {
namespace {

using monitor::CaptureRecord;
using monitor::CodedRecord;

// MDB traffic: a POLL, an answer of a few bytes with the ninth bit on the last, the ACK; now and
// then an incomplete line.
monitor::MonitorRecording mdbRecording(std::size_t exchanges) {
    monitor::MonitorRecording rec{"two\r\nlines", "Date : 14.12.2026  Time : 05:07", {}};
    for (std::size_t i = 0; i < exchanges; ++i) {
        const auto n = static_cast<std::uint8_t>(i);
        rec.coded.push_back({CaptureRecord{0x30, 0x0C, 0x0B}, 3});
        rec.coded.push_back({CaptureRecord{0x00, 0x8F, 0x0B}, 3});
        for (std::uint8_t b = 0; b < i % 12; ++b) {
            rec.coded.push_back({CaptureRecord{0x40, 0xE1, static_cast<std::uint8_t>(n + b)}, 3});
        }
        rec.coded.push_back({CaptureRecord{0x50, 0x8F, n}, 3});
        rec.coded.push_back({CaptureRecord{0x00, 0xE1, 0x00}, 3});
        if (i % 100 == 99) {
            rec.coded.push_back({CaptureRecord{0x40, 0x01, 0x00}, 2});
        }
    }
    return rec;
}

std::string expectedRows(const monitor::MonitorRecording& rec, const std::string& format) {
    monitor::MonitorRows rows;
    monitor::ReplayRecording(monitor::MonitorVariant::Mdb, rec.coded, rows);
    if (format == "text") {
        std::vector<std::size_t> all(rows.size());
        std::iota(all.begin(), all.end(), std::size_t{0});
        return monitor::CopyText(rows, all);
    }
    return monitor::RowsAsTsv(rows);
}

TEST(MonitorDecode, StreamsTheSameRowsAsAWholeReplayInBothFileForms) {
    const tolvan::test::TempDir dir;
    const monitor::MonitorRecording rec = mdbRecording(3000);
    const auto monitorFile =
        dir.write("Monitor.BIN", monitor::MonitorFileBytes(monitor::MonitorVariant::Mdb, rec));
    const auto longTerm =
        dir.write("MDBMon0.bin", monitor::LongTermFileBytes(monitor::MonitorVariant::Mdb, rec));
    for (const auto& file : {monitorFile, longTerm}) {
        for (const std::string format : {"tsv", "text"}) {
            SCOPED_TRACE(file.filename().string() + " " + format);
            std::ostringstream out;
            std::ostringstream err;
            // Blocks of an odd size cut lines and rows everywhere.
            ASSERT_EQ(DecodeMonitorFile({file, "", format, 997}, out, err), 0) << err.str();
            EXPECT_TRUE(out.str() == expectedRows(rec, format)) << "rows differ";
            EXPECT_EQ(err.str(), "");
        }
        std::ostringstream json;
        std::ostringstream err;
        ASSERT_EQ(DecodeMonitorFile({file, "", "json", 997}, json, err), 0);
        EXPECT_NE(json.str().find("\"Records\": " + std::to_string(rec.coded.size()) + ","),
                  std::string::npos);
        EXPECT_NE(json.str().find("\"Remarks\": \"two\\r\\nlines\""), std::string::npos)
            << json.str().substr(0, 200);
        EXPECT_NE(json.str().find("\"TruncatedBytes\": 0}"), std::string::npos);
    }
}

TEST(MonitorDecode, ATruncatedFileSaysSoAndKeepsItsWholeLines) {
    const tolvan::test::TempDir dir;
    const monitor::MonitorRecording rec = mdbRecording(10);
    std::string bytes = monitor::LongTermFileBytes(monitor::MonitorVariant::Mdb, rec);
    bytes.resize(bytes.size() - 3);
    const auto file = dir.write("MDBMon0.bin", bytes);
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(DecodeMonitorFile({file, "", "json"}, out, err), 0);
    EXPECT_NE(out.str().find("\"Records\": " + std::to_string(rec.coded.size() - 1) + ","),
              std::string::npos);
    EXPECT_NE(out.str().find("\"TruncatedBytes\": 5}"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("is truncated: it ends 5 bytes into a record"), std::string::npos) << err.str();
}

TEST(MonitorDecode, TheGlobalJsonOptionChoosesJsonAndFailuresAreDataErrors) {
    const tolvan::test::TempDir dir;
    const auto file =
        dir.write("Monitor.BIN", monitor::MonitorFileBytes(monitor::MonitorVariant::Mdb, mdbRecording(3)));
    test::CliProcess json("--json monitor decode " + file.string());
    EXPECT_EQ(json.waitExit(30000), 0);
    EXPECT_EQ(json.output().rfind("{\"Header\": \"Quibus Monitoring:\"", 0), 0U) << json.output();

    const auto garbage = dir.write("garbage.bin", "not a recording");
    for (const auto& path : {garbage, dir.path() / "missing.bin"}) {
        test::CliProcess bad("monitor decode " + path.string());
        EXPECT_EQ(bad.waitExit(30000), 6) << bad.output();
    }
}

} // namespace
} // namespace tolvan::cli
