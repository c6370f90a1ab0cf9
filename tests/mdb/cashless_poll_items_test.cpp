// The items of a cashless reader's POLL answer, split by the data each code carries.
#include "mdb/cashless_poll_items.h"
#include "tests/mdb/bus_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::mdb {
namespace {

struct Item {
    int code;
    std::vector<std::uint8_t> data;
    bool operator==(const CashlessPollItem& other) const { return code == other.code && data == other.data; }
};

TEST(CashlessPollItems, SplitTheAnswerByTheDataOfEachCode) {
    struct Case {
        const char* what;
        int level;
        std::vector<int> answer; // checksum last (its value is not read)
        std::vector<Item> items;
    };
    const Case cases[] = {
        {"level 3 BEGIN SESSION, then VEND APPROVED",
         3,
         {0x03, 0x01, 0xF4, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x05, 0x00, 0x96, 0x99},
         {{0x03, {0x01, 0xF4, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}}, {0x05, {0x00, 0x96}}}},
        {"level 1 BEGIN SESSION carries the funds only",
         1,
         {0x03, 0x00, 0x64, 0x07, 0x6E},
         {{0x03, {0x00, 0x64}}, {0x07, {}}}},
        {"a diagnostics response takes the rest",
         3,
         {0xFF, 0x05, 0x06, 0x1F, 'D', 0x00},
         {{0xFF, {0x05, 0x06, 0x1F, 'D'}}}},
        {"an item cut short keeps what came",
         3,
         {0x0B, 0x00, 0x05, 0x00, 0x10},
         {{0x0B, {0x00}}, {0x05, {0x00}}}},
    };
    for (const Case& c : cases) {
        test::BusFixture fixture;
        CashlessReader reader{fixture.bus};
        reader.readerLevel = c.level;
        reader.pollData.fill(-1);
        std::copy(c.answer.begin(), c.answer.end(), reader.pollData.begin());
        reader.pollCount = static_cast<int>(c.answer.size());
        const auto items = CashlessPollItems(reader);
        ASSERT_EQ(items.size(), c.items.size()) << c.what;
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_TRUE(c.items[i] == items[i]) << c.what << ", item " << i;
        }
    }
}

TEST(CashlessPollItems, AmountsNeedAScaleFactor) {
    test::BusFixture fixture;
    CashlessReader reader{fixture.bus};
    reader.scaleFactor = 5;
    reader.decimalPlaces = 2;
    EXPECT_DOUBLE_EQ(CashlessItemAmount(reader, {0x05, {0x00, 0x1E}}), 1.50);
    EXPECT_DOUBLE_EQ(CashlessItemAmount(reader, {0x05, {0x00}}), 0.0) << "cut short";
    reader.scaleFactor = 0;
    EXPECT_DOUBLE_EQ(CashlessItemAmount(reader, {0x05, {0x00, 0x1E}}), 0.0);
}

} // namespace
} // namespace tolvan::mdb
