// Golden files: captures of each bus with the rows they must decode to (tests/data/monitor).
#include "monitor/copy_text.h"
#include "monitor/monitor_file.h"
#include "monitor/replay.h"
#include "platform/file_io.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tolvan::monitor {
namespace {

const std::filesystem::path kData =
    std::filesystem::path(TOLVAN_TEST_SOURCE_DIR) / "tests" / "data" / "monitor";

TEST(GoldenFiles, EveryCaptureDecodesToItsExpectedRows) {
    std::ifstream manifest(kData / "manifest.txt");
    ASSERT_TRUE(manifest.good());
    int cases = 0;
    for (std::string line; std::getline(manifest, line);) {
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string bus;
        std::string capture;
        std::string expected;
        fields >> bus >> capture >> expected;
        SCOPED_TRACE(capture);
        const auto variant = VariantFromBusName(bus);
        ASSERT_TRUE(variant);
        const auto bytes = platform::ReadFileBytes(kData / capture, 1U << 20);
        const LoadedRecording loaded = ParseMonitorFile(*variant, bytes.bytes);
        ASSERT_EQ(loaded.result, LoadResult::Ok);
        MonitorRows rows;
        ReplayRecording(*variant, loaded.recording.coded, rows);
        EXPECT_EQ(RowsAsTsv(rows), platform::ReadFileBytes(kData / expected, 1U << 20).bytes);
        // Saved again, the capture loads back to the same records.
        EXPECT_EQ(ParseMonitorFile(*variant, MonitorFileBytes(*variant, loaded.recording)).recording.coded,
                  loaded.recording.coded);
        ++cases;
    }
    EXPECT_EQ(cases, 5);
}

} // namespace
} // namespace tolvan::monitor
