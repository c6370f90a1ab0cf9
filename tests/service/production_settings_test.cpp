// The production window's record: its fields, its slots and its way to and from the changer.
#include "mdb/sessions.h"
#include "service/production/production_exchange.h"
#include "service/production/production_form.h"
#include "service/production/production_record_file.h"
#include "service/settings/settings_file.h"
#include "tests/service/sim_bus.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tolvan::service {
namespace {

ProductionRecordBytes Pattern(int start) {
    ProductionRecordBytes r{};
    for (std::size_t i = 0; i < r.size(); ++i) {
        r[i] = (start + static_cast<int>(i) * 37) & 0xFF;
    }
    return r;
}

std::vector<std::uint8_t> Bytes(const ProductionRecordBytes& r, std::size_t from, std::size_t count) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = from; i < from + count; ++i) {
        out.push_back(static_cast<std::uint8_t>(r[i]));
    }
    return out;
}

TEST(ProductionForm, UntouchedFieldsGiveTheRecordBack) {
    for (const ProductionFamily family : {ProductionFamily::V20V30, ProductionFamily::K5000}) {
        for (const int start : {0, 0x55, 0xFF}) {
            const ProductionRecordBytes before = Pattern(start);
            ProductionRecordBytes after = before;
            ProductionFormToRecord(ProductionFormFromRecord(before, family), family, after);
            EXPECT_EQ(after, before) << "family " << static_cast<int>(family) << " start " << start;
        }
    }
}

TEST(ProductionForm, EachFieldLandsInItsByteAndBitAlone) {
    struct Case {
        const char* field;
        ProductionFamily family;
        std::function<void(ProductionForm&)> edit;
        std::size_t byte;
        int value;
    };
    const auto v20 = ProductionFamily::V20V30;
    const auto k5 = ProductionFamily::K5000;
    const std::vector<Case> cases{
        {"keys disabled", v20, [](ProductionForm& f) { f.keyboard = 1; }, 1, 0x80},
        {"keys by the machine", v20, [](ProductionForm& f) { f.keyboard = 2; }, 0, 0x04},
        {"max ML", v20, [](ProductionForm& f) { f.maxNumber[1] = "77"; }, 12, 77},
        {"security R", v20, [](ProductionForm& f) { f.securityStock[3] = "9"; }, 18, 9},
        {"float L", v20, [](ProductionForm& f) { f.floatLevel[0] = "200"; }, 24, 200},
        {"pay security", v20, [](ProductionForm& f) { f.paySecurityStock = true; }, 0, 0x08},
        {"no correction", v20, [](ProductionForm& f) { f.noTubeCounterCorrection = true; }, 2, 0x80},
        {"block cash box", v20, [](ProductionForm& f) { f.blockCashboxWhenFilling = true; }, 1, 0x01},
        {"code 9 Spain", v20, [](ProductionForm& f) { f.permanentReturn = true; }, 1, 0x02},
        {"reroute", v20, [](ProductionForm& f) { f.rerouteOnString = true; }, 1, 0x10},
        {"wake-up", v20, [](ProductionForm& f) { f.wakeUp = "10"; }, 23, 10},
        {"string addition", v20, [](ProductionForm& f) { f.stringAddition = "12"; }, 19, 12},
        {"hopper", v20, [](ProductionForm& f) { f.hopperActivated = true; }, 22, 0x04},
        {"coin 1", v20, [](ProductionForm& f) { f.inhibit[0] = true; }, 4, 0x01},
        {"coin 12", v20, [](ProductionForm& f) { f.inhibit[11] = true; }, 5, 0x08},
        {"coin 20", v20, [](ProductionForm& f) { f.inhibit[19] = true; }, 6, 0x08},
        {"K5000 max MR", k5, [](ProductionForm& f) { f.maxNumber[2] = "40"; }, 6 + 10 + 1, 40},
        {"K5000 security ML", k5, [](ProductionForm& f) { f.securityStock[1] = "5"; }, 6 + 5 + 2, 5},
        {"K5000 float R", k5, [](ProductionForm& f) { f.floatLevel[3] = "33"; }, 6 + 15 + 3, 33},
        {"K5000 coin 16", k5, [](ProductionForm& f) { f.inhibit[15] = true; }, 5, 0x80},
    };
    for (const Case& c : cases) {
        const ProductionRecordBytes before{};
        ProductionForm form = ProductionFormFromRecord(before, c.family);
        c.edit(form);
        ProductionRecordBytes after = before;
        ProductionFormToRecord(form, c.family, after);
        ProductionRecordBytes expected = before;
        expected[c.byte] = c.value;
        EXPECT_EQ(after, expected) << c.field;
        EXPECT_EQ(ProductionFormFromRecord(after, c.family), form) << c.field << " reads back";
    }
}

TEST(ProductionForm, OnlyModelCodesFiveAndFourHaveARecord) {
    EXPECT_EQ(ProductionFamilyOf(5), ProductionFamily::V20V30);
    EXPECT_EQ(ProductionFamilyOf(4), ProductionFamily::K5000);
    for (const int code : {0, 1, 3, 6}) {
        EXPECT_FALSE(ProductionFamilyOf(code).has_value()) << code;
    }
}

TEST(ProductionSlots, AGoodFileLoadsIntoEitherSlotAndARefusedOneKeepsIt) {
    const std::string goodsOutFile = WriteProductionRecord(Pattern(3));
    ProductionRecords records;
    ASSERT_EQ(LoadProductionRecord(goodsOutFile, ProductionSlot::Customer, records), 0);
    EXPECT_TRUE(records.customerLoaded);
    EXPECT_EQ(records.customer, Pattern(3));
    EXPECT_FALSE(records.goodsOutLoaded) << "the other slot stays as it was";

    const std::string broken = goodsOutFile.substr(0, goodsOutFile.size() - 9); // no version line
    EXPECT_EQ(LoadProductionRecord(broken, ProductionSlot::GoodsOut, records), kSettingsFileIncomplete);
    EXPECT_FALSE(records.goodsOutLoaded);
    EXPECT_EQ(records.goodsOut, ProductionRecordBytes{});
    EXPECT_EQ(LoadProductionRecord("Tolvar" + goodsOutFile.substr(6), ProductionSlot::Customer, records),
              kSettingsFileForeign);
    EXPECT_TRUE(records.customerLoaded);
    EXPECT_EQ(records.customer, Pattern(3));
}

TEST(ProductionExchange, AV30TakesAndGivesTable35) {
    test::SimBus sim(test::WithModel("KAP-TO V30"));
    ASSERT_EQ(mdb::OpenSettingsSession(sim.bus, 1), 0);
    ProductionRecordBytes received{};
    ASSERT_EQ(ReceiveProductionRecord(sim.bus, ProductionFamily::V20V30, received), 0);
    EXPECT_EQ(received[11], 0x8B) << "maximum number of tube L";
    EXPECT_EQ(received[27], 90) << "float level of tube R";

    ASSERT_EQ(SendProductionRecord(sim.bus, ProductionFamily::V20V30, Pattern(1)), 0);
    const auto writes = sim.ledger().tableWrites(0x3A);
    ASSERT_EQ(writes.size(), 1U);
    EXPECT_EQ(std::vector<std::uint8_t>(writes[0].begin(), writes[0].begin() + 28), Bytes(Pattern(1), 0, 28));
    ASSERT_EQ(ReceiveProductionRecord(sim.bus, ProductionFamily::V20V30, received), 0);
    EXPECT_EQ(received, Pattern(1));
}

TEST(ProductionExchange, AK5000TakesAndGivesTables39And40) {
    test::SimBus sim(test::WithModel("H-71 K5000"));
    ASSERT_EQ(mdb::OpenSettingsSession(sim.bus, 1), 0);
    const ProductionRecordBytes sent = Pattern(9);
    ASSERT_EQ(SendProductionRecord(sim.bus, ProductionFamily::K5000, sent), 0);
    const auto table39 = sim.ledger().tableWrites(0x3E);
    const auto table40 = sim.ledger().tableWrites(0x3F);
    ASSERT_EQ(table39.size(), 1U);
    ASSERT_EQ(table40.size(), 1U);
    EXPECT_EQ(std::vector<std::uint8_t>(table39[0].begin(), table39[0].begin() + 6), Bytes(sent, 0, 6));
    EXPECT_EQ(std::vector<std::uint8_t>(table40[0].begin(), table40[0].begin() + 20), Bytes(sent, 6, 20));

    ProductionRecordBytes received{};
    ASSERT_EQ(ReceiveProductionRecord(sim.bus, ProductionFamily::K5000, received), 0);
    EXPECT_EQ(Bytes(received, 0, 26), Bytes(sent, 0, 26));
}

TEST(ProductionExchange, ASilentChangerLeavesTheRecord) {
    test::SimBus sim(test::WithModel("KAP-TO V30"));
    ASSERT_EQ(mdb::OpenSettingsSession(sim.bus, 1), 0);
    ASSERT_EQ(sim.tester.execute("unplug tester"), "ok");
    ProductionRecordBytes record = Pattern(5);
    EXPECT_NE(ReceiveProductionRecord(sim.bus, ProductionFamily::V20V30, record), 0);
    EXPECT_EQ(record, Pattern(5));
    EXPECT_NE(SendProductionRecord(sim.bus, ProductionFamily::V20V30, record), 0);
}

} // namespace
} // namespace tolvan::service
