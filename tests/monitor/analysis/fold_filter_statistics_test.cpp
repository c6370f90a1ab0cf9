// Folding gives back the rows it folded, the filters pick whole exchanges, the statistics of a
// known recording.
#include "monitor/analysis/bus_statistics.h"
#include "monitor/analysis/exchange_filter.h"
#include "monitor/analysis/row_folding.h"
#include "recording_builder.h"

#include <gtest/gtest.h>
#include <numeric>

namespace tolvan::monitor::analysis {
namespace {

using test::RecordingBuilder;

// Five idle polls, a coin, three idle polls, a bill validator poll, a late changer poll.
std::unique_ptr<RecordingAnalysis> busyBus() {
    RecordingBuilder b;
    for (int i = 0; i < 5; ++i) {
        b.command({0x0B}, test::kCoarse | 12).lone(0x00, 160); // some 100 ms apart
    }
    b.exchange({0x0B}, {0x52, 0x0C});
    for (int i = 0; i < 3; ++i) {
        b.command({0x0B}).lone(0x00, 170);
    }
    b.command({0x33}).lone(0x00, 180);
    b.command({0x0B}).lone(0x00, 800);
    return b.analyse();
}

std::vector<std::uint32_t> allRows(std::size_t n) {
    std::vector<std::uint32_t> rows(n);
    std::iota(rows.begin(), rows.end(), 0U);
    return rows;
}

TEST(RowFolding, FoldsIdlePollRunsAndUnfoldingGivesBackTheSameRows) {
    const auto a = busyBus();
    const std::size_t n = a->rows().size();
    std::vector<FoldLine> lines = FoldPollRuns(*a);
    ASSERT_EQ(RowsOfLines(lines), allRows(n)) << "every row under exactly one line, in order";

    std::vector<FoldLine> folded;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(folded),
                 [](const FoldLine& l) { return l.folded(); });
    ASSERT_EQ(folded.size(), 2U) << "the coin poll and the late poll break the runs";
    EXPECT_EQ(folded[0].exchanges, 5U);
    EXPECT_EQ(folded[0].rowCount, 15U) << "a command, its ACK and the empty line after each";
    EXPECT_EQ(folded[1].exchanges, 3U);
    // four periods of 98 ms and two gaps of 81 and 1310 us
    EXPECT_EQ(FoldText(folded[0]), "POLL/ACK x 5 over 397 ms");

    for (std::size_t i = lines.size(); i-- > 0;) {
        UnfoldLine(lines, i);
    }
    EXPECT_EQ(lines, UnfoldedLines(n));
}

TEST(ExchangeFilter, PicksWholeExchangesByDeviceCommandAndFindings) {
    const auto a = busyBus();
    const auto mastersOf = [&](const std::vector<std::uint32_t>& rows) {
        std::string out;
        for (const std::uint32_t r : rows) {
            out += a->rows().masterText(r) + a->rows().slaveText(r) + "|";
        }
        return out;
    };
    EXPECT_EQ(mastersOf(FilterRows(*a, {0x30, std::nullopt, false})), "33* 33 |00* ||");
    EXPECT_EQ(FilterRows(*a, {0x08, 3, false}).size(), 3U * 9 + 3)
        << "nine ACKed polls, one acknowledged answer";
    EXPECT_EQ(mastersOf(FilterRows(*a, {std::nullopt, std::nullopt, true})), "0b* 0b |00* ||")
        << "only the late poll has a finding";
    EXPECT_TRUE(FilterRows(*a, {0x10, std::nullopt, false}).empty());
    std::vector<std::uint32_t> all = allRows(a->rows().size());
    all.erase(all.begin());
    EXPECT_EQ(FilterRows(*a, {}), all) << "every row after the empty one before the first address byte";
}

TEST(BusStatistics, CountsAndResponseTimesPerDevice) {
    const auto a = busyBus();
    const std::vector<DeviceStatistics> stats = BusStatistics(*a);
    ASSERT_EQ(stats.size(), 2U);
    // changer: ten answered polls (idle 5 x 134 us, 0, 3 x 214, 5254) and the open last poll
    EXPECT_EQ(stats[0], (DeviceStatistics{0x08, 11, 11, 1, 1, 0, 134, 5254, 5254}));
    EXPECT_EQ(stats[1], (DeviceStatistics{0x30, 1, 1, 0, 0, 294, 294, 294, 294}));
}

} // namespace
} // namespace tolvan::monitor::analysis
