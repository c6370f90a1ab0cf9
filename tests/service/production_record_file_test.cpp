// Goods-out and customer record files.
#include "service/production_record_file.h"
#include "service/settings_file.h"

#include <gtest/gtest.h>
#include <string>

namespace tolvan::service {
namespace {

ProductionRecordBytes Counting() {
    ProductionRecordBytes r{};
    for (std::size_t i = 0; i < r.size(); ++i) {
        r[i] = static_cast<int>(i * 9);
    }
    return r;
}

TEST(ProductionRecordFile, ASavedRecordLoadsBackIntoEitherSlot) {
    const std::string text = WriteProductionRecord(Counting());
    EXPECT_TRUE(text.starts_with("Tolvan\n#0\n#9\n"));
    EXPECT_TRUE(text.ends_with("#243\nVersion 1")) << "no line end behind the version";
    ProductionRecords slots;
    ASSERT_EQ(ReadProductionRecord(text, slots.goodsOut), 0);
    ASSERT_EQ(ReadProductionRecord(text, slots.customer), 0);
    EXPECT_EQ(slots.goodsOut, Counting());
    EXPECT_EQ(slots.customer, Counting());
}

TEST(ProductionRecordFile, ABrokenFileLeavesTheSlot) {
    const std::string good = WriteProductionRecord(Counting());
    struct Case {
        std::string text;
        int result;
    };
    const Case cases[] = {
        {"Tolvar" + good.substr(6), kSettingsFileForeign},
        {good.substr(0, good.size() - 9), kSettingsFileIncomplete},
        {good.substr(0, good.find("#9\n")) + "#256\n" + good.substr(good.find("#9\n") + 3),
         kSettingsFileIncomplete},
    };
    for (const Case& c : cases) {
        ProductionRecordBytes slot{};
        slot.fill(7);
        EXPECT_EQ(ReadProductionRecord(c.text, slot), c.result) << c.text;
        EXPECT_EQ(slot[1], 7);
    }
}

} // namespace
} // namespace tolvan::service
