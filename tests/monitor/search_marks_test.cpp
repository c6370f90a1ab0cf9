#include "monitor/monitor_marks.h"
#include "monitor/row_search.h"
#include "rows_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::monitor {
namespace {

TEST(MonitorMarks, NineAtMostAndTheLowestFreeNumber) {
    MonitorMarks marks;
    for (std::size_t row = 10; row < 15; ++row) {
        EXPECT_EQ(marks.toggle(row), MonitorMarks::Toggle::Added);
    }
    EXPECT_EQ(marks.toggle(12), MonitorMarks::Toggle::Removed); // mark 3
    EXPECT_EQ(marks.text(12), " ");
    EXPECT_EQ(marks.toggle(40), MonitorMarks::Toggle::Added);
    EXPECT_EQ(marks.markOf(40), 3);
    for (std::size_t row = 50; row < 54; ++row) {
        (void)marks.toggle(row);
    }
    EXPECT_EQ(marks.count(), 9);
    EXPECT_EQ(marks.toggle(99), MonitorMarks::Toggle::Full);
    EXPECT_FALSE(marks.markOf(99));
    EXPECT_EQ(marks.text(53), "9");

    EXPECT_EQ(marks.above(40), 14U);
    EXPECT_EQ(marks.below(40), 50U);
    EXPECT_FALSE(marks.above(10));
    EXPECT_FALSE(marks.below(53));
    marks.clear();
    EXPECT_EQ(marks.count(), 0);
    EXPECT_EQ(marks.toggle(7), MonitorMarks::Toggle::Added);
    EXPECT_EQ(marks.markOf(7), 1);
}

TEST(RowSearch, GoNextAndTheTenthVisibleRow) {
    using test::M;
    using test::S;
    std::vector<test::Rec> recs;
    for (int i = 0; i < 3; ++i) {
        for (const test::Rec r :
             {test::Rec{M, true, 0x0b}, test::Rec{M, false, 0x0b}, test::Rec{S, true, 0x00}}) {
            recs.push_back(r);
        }
    }
    MonitorRows rows;
    RowBuilder builder(MonitorVariant::Mdb, rows);
    for (const auto& r : recs) {
        builder.add(test::Make(r));
    }
    // Rows: empty, "0b* 0b ", "00* " (slave), empty, "0b* 0b ", ...
    EXPECT_EQ(SearchGo(rows, Column::Master, "0b* 0b"), 1U);
    EXPECT_EQ(SearchNext(rows, Column::Master, "0b* 0b", 1U), 4U);
    EXPECT_EQ(SearchNext(rows, Column::Master, "0b* 0b", std::nullopt), 1U);
    EXPECT_EQ(SearchGo(rows, Column::Slave, "00*"), 2U);
    EXPECT_FALSE(SearchGo(rows, Column::Master, "0b* 0b 0b* 0b"));
    EXPECT_FALSE(SearchGo(rows, Column::Master, ""));
    EXPECT_EQ(TopRowFor(5), 0U);
    EXPECT_EQ(TopRowFor(25), 16U);
}

} // namespace
} // namespace tolvan::monitor
