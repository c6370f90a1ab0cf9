// The lines a monitor shows under a fold and a filter: the same rows as the filter alone.
#include "monitor/analysis/shown_lines.h"
#include "recording_builder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tolvan::monitor::analysis {
namespace {

// Five idle polls, a coin, three idle polls, a bill validator poll, a late changer poll.
RowMeanings BusyBus() {
    test::RecordingBuilder b;
    for (int i = 0; i < 5; ++i) {
        b.command({0x0B}, test::kCoarse | 12).lone(0x00, 160);
    }
    b.exchange({0x0B}, {0x52, 0x0C});
    for (int i = 0; i < 3; ++i) {
        b.command({0x0B}).lone(0x00, 170);
    }
    b.command({0x33}).lone(0x00, 180);
    b.command({0x0B}).lone(0x00, 800);
    std::vector<CodedRecord> coded;
    for (const auto& r : b.recs) {
        coded.push_back({test::MakeRecord(r), 3});
    }
    coded.push_back({monitor::test::Make({monitor::test::M, true, 0x0B}), 3});
    return RowMeanings(MonitorVariant::Mdb, coded);
}

TEST(ShownLines, FoldedOrNotAFilterShowsTheRowsOfTheExchangesItPasses) {
    const RowMeanings m = BusyBus();
    ASSERT_NE(m.mdb(), nullptr);
    EXPECT_FALSE(ShownLines(m, {}).has_value()) << "every row: no row map";
    EXPECT_EQ(ShownLines(m, {true, {}}), m.foldedLines());

    const ExchangeFilter filters[] = {
        {0x30, std::nullopt, false}, {0x08, 3, false},         {std::nullopt, std::nullopt, true},
        {0x08, std::nullopt, false}, {std::nullopt, 3, false}, {0x10, std::nullopt, false},
    };
    for (const ExchangeFilter& f : filters) {
        const std::vector<std::uint32_t> wanted = FilterRows(*m.mdb(), f);
        for (const bool folded : {false, true}) {
            const auto lines = ShownLines(m, {folded, f});
            ASSERT_TRUE(lines.has_value());
            EXPECT_EQ(RowsOfLines(*lines), wanted)
                << "folded " << folded << " address " << int{f.address.value_or(0)} << " command "
                << int{f.command.value_or(9)};
        }
    }
    const auto polls = ShownLines(m, {true, {0x08, 3, false}});
    EXPECT_EQ(std::count_if(polls->begin(), polls->end(), [](const FoldLine& l) { return l.folded(); }), 2)
        << "the changer's idle runs stay folded under the filter";
}

} // namespace
} // namespace tolvan::monitor::analysis
