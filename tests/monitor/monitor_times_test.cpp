#include "monitor/capture_record.h"
#include "monitor/monitor_times.h"

#include <gtest/gtest.h>

namespace tolvan::monitor {
namespace {

TEST(MonitorTimes, ResponseTexts) {
    EXPECT_EQ(ResponseText({0x0F, 0xFF, 0}), "32760 us");
    EXPECT_EQ(ResponseText({0x2F, 0xFF, 0}), "33546 ms");
    EXPECT_EQ(ResponseText({0x20, 100, 0}), "819 ms");
    EXPECT_EQ(ResponseText({0x40, 100, 0}), "800 us");
}

TEST(MonitorTimes, AbsoluteTexts) {
    const std::pair<MicroSeconds, const char*> cases[] = {
        {0, "00:00,000"},          {999, "00:00,000"},
        {1000, "00:00,001"},       {999999, "00:00,999"},
        {59999999, "00:59,999"},   {61234567, "01:01,234"},
        {3600000000, "60:00,000"}, {86400000000LL * 2, "2880:00,000"},
    };
    for (const auto& [total, text] : cases) {
        EXPECT_EQ(AbsoluteTimeText(total), text) << total;
    }
    EXPECT_EQ(AdvanceAbsoluteTime(10, {0x20, 100, 0}), 10 + 819000);
    EXPECT_EQ(AdvanceAbsoluteTime(10, {0x00, 100, 0}), 10 + 819);
}

TEST(CaptureRecord, CodingRoundTrips) {
    EXPECT_EQ(CodeRecord({0x50, 0x07, 0x0B}), "50070b");
    const auto parsed = ParseCodedRecord("5A07FF");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->status, 0x5A);
    EXPECT_EQ(parsed->ticks(), 0xA07);
    EXPECT_EQ(parsed->data, 0xFF);
    EXPECT_FALSE(ParseCodedRecord("50070"));
    EXPECT_FALSE(ParseCodedRecord("5007xz"));
    const std::uint8_t two[] = {0x4a, 0x01};
    EXPECT_EQ(CodeBytes(two), "4a01");
}

} // namespace
} // namespace tolvan::monitor
