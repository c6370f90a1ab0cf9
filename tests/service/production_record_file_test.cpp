// Goods-out and customer record files.
#include "service/production/production_record_file.h"
#include "service/settings/settings_file.h"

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

TEST(ProductionRecordFile, TheFamilyTravelsWithTheFileAndIntoTheSlot) {
    const std::string v20 = WriteProductionRecord(Counting());
    const std::string k5000 = WriteProductionRecord(Counting(), ProductionFamily::K5000);
    EXPECT_EQ(v20, WriteProductionRecord(Counting(), ProductionFamily::V20V30)) << "a V20/V30 file as ever";
    EXPECT_EQ(k5000, "Tolvan K5000" + v20.substr(6)) << "only the product word tells the family";

    ProductionRecords slots;
    slots.goodsOutFamily = ProductionFamily::K5000;
    ASSERT_EQ(LoadProductionRecord(v20, ProductionSlot::GoodsOut, slots), 0);
    EXPECT_EQ(slots.goodsOutFamily, ProductionFamily::V20V30) << "an unmarked file is a V20/V30 record";
    ASSERT_EQ(LoadProductionRecord(k5000, ProductionSlot::Customer, slots), 0);
    EXPECT_EQ(slots.customerFamily, ProductionFamily::K5000);
    EXPECT_EQ(slots.customer, Counting());
    EXPECT_EQ(LoadProductionRecord(k5000.substr(0, k5000.size() - 9), ProductionSlot::Customer, slots),
              kSettingsFileIncomplete);
    EXPECT_EQ(slots.customerFamily, ProductionFamily::K5000) << "a refused file leaves the slot's family";
    ASSERT_EQ(LoadProductionRecord(v20, ProductionSlot::Customer, slots), 0);
    EXPECT_EQ(slots.customerFamily, ProductionFamily::V20V30);

    ProductionRecordBytes v20Only{};
    EXPECT_EQ(ReadProductionRecord(k5000, v20Only), kSettingsFileForeign) << "where only V20/V30 records do";
    EXPECT_EQ(v20Only, ProductionRecordBytes{});
}

TEST(ProductionRecordFile, ABrokenFileLeavesTheSlot) {
    const std::string good = WriteProductionRecord(Counting());
    struct Case {
        std::string text;
        int result;
        int line; // the line refused, 0 for a file of no family
    };
    const auto secondByte = [&good](const std::string& line) {
        return good.substr(0, good.find("#9\n")) + line + "\n" + good.substr(good.find("#9\n") + 3);
    };
    const Case cases[] = {
        {"Tolvar" + good.substr(6), kSettingsFileForeign, 0},
        {good.substr(0, good.size() - 9), kSettingsFileIncomplete, 30},
        {secondByte("#256"), kSettingsFileIncomplete, 3},
        // Too large for any integer: never read as 0.
        {secondByte("#99999999999999999999"), kSettingsFileIncomplete, 3},
        {secondByte("#-0"), kSettingsFileIncomplete, 3},
        {secondByte("#+9"), kSettingsFileIncomplete, 3},
    };
    for (const Case& c : cases) {
        ProductionRecordBytes slot{};
        slot.fill(7);
        int line = 0;
        EXPECT_EQ(ReadProductionRecord(c.text, slot, &line), c.result) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_EQ(slot[1], 7);
    }
    EXPECT_EQ(ProductionRecordField(13), "table 35 byte 11 (maximum number L)");
}

} // namespace
} // namespace tolvan::service
