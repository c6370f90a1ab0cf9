// The virtual Tester's maker changer: the faults a transfer meets in its middle.
#include "mdb/sessions.h"
#include "service/tables/changer_table_exchange.h"
#include "tests/service/sim_bus.h"

#include <gtest/gtest.h>

namespace tolvan::service {
namespace {

TEST(MakerChanger, RequestFaultsStartAfterTheRequestsLetThrough) {
    struct Case {
        std::string fault;
        std::vector<int> results; // of four reads in a row
    };
    for (const Case& c : std::vector<Case>{{"ftl deny 2 after 1", {0, kTableRefused, kTableRefused, 0}},
                                           {"ftl silence 3 after 2", {0, 0, kTableNoAnswer, 0}},
                                           {"ftl deny 1", {kTableRefused, 0, 0, 0}}}) {
        test::SimBus sim{test::WithModel("KAP-TO V30")};
        ASSERT_EQ(mdb::OpenChangerSession(sim.bus, 1), 0);
        ASSERT_EQ(sim.tester.execute(c.fault), "ok");
        std::vector<int> results;
        for (int i = 0; i < 4; ++i) {
            results.push_back(ReadChangerTable(sim.bus, 8, kVariantV20V30, nullptr));
        }
        EXPECT_EQ(results, c.results) << c.fault;
    }
}

TEST(MakerChanger, RecordBytesSetByHandAndTheirUsage) {
    test::SimBus sim{test::WithModel("KAP-TO V30")};
    ASSERT_EQ(mdb::OpenChangerSession(sim.bus, 1), 0);
    for (const std::string bad : {"ftl status 0 1", "ftl measure 31 1", "ftl status 3 256", "ftl deny x",
                                  "ftl silence 1 after", "ftl"}) {
        EXPECT_TRUE(sim.tester.execute(bad).starts_with("error")) << bad;
    }
    ASSERT_EQ(sim.tester.execute("ftl measure 2 23"), "ok");
    ASSERT_EQ(ReadChangerTable(sim.bus, 3, kVariantV20V30, nullptr), 0);
    EXPECT_EQ(sim.bus.store.MeasureStore[0], 23);
    ASSERT_EQ(ReadChangerTable(sim.bus, 3, kVariantV20V30, nullptr), 0);
    EXPECT_EQ(sim.bus.store.MeasureStore[0], 23) << "kept over the noise";
    EXPECT_EQ(sim.bus.store.MeasureStore[1], 198);
}

TEST(MakerChanger, K5000TablesHoldItsSettingsAndKeepWhatIsWritten) {
    test::SimBus sim{test::WithModel("H-71 K5000")};
    ASSERT_EQ(mdb::OpenChangerSession(sim.bus, 1), 0);
    const mdb::ChangerDataStore& s = sim.bus.store;
    // The settings dialog's reading order: identification, 26, 30, 34, 37, 25, 40, 43, 36, 44.
    for (const int request : {4, 14, 16, 15, 18, 17, 19, 20, 21, 22}) {
        ASSERT_EQ(ReadChangerTable(sim.bus, request, kVariantV20V30, nullptr), 0) << "request " << request;
    }
    EXPECT_EQ(s.IdentStore[0], 'H');
    EXPECT_EQ(s.TableAreaB[0], 5) << "smallest coin 0.05";
    EXPECT_EQ(s.TableAreaJ[0], 2) << "decimal places";
    EXPECT_EQ(s.TableAreaA[0] * 256 + s.TableAreaA[1], 50) << "first selling price";
    EXPECT_EQ(s.TableAreaA[28] * 256 + s.TableAreaA[29], 400) << "fifteenth selling price";
    EXPECT_EQ(s.TableAreaG[0] * 256 + s.TableAreaG[1], 100) << "token 1";
    EXPECT_EQ(s.TableAreaI[0], 2) << "coin combination";
    EXPECT_EQ(s.TableAreaC[1], 90) << "maximum number of tube L";
    EXPECT_EQ(s.TableAreaH[4], 14) << "happy hour from 14:00";
    EXPECT_EQ(s.TableAreaF[1], 0x14) << "subsidy 0.20";

    // Writes change later reads; a refusal between the unlock and the table leaves it as it was.
    sim.bus.store.TableAreaA[1] = 55;
    ASSERT_EQ(WriteChangerTable(sim.bus, 6), 0);
    sim.bus.store.TableAreaG[1] = 0x20;
    ASSERT_EQ(sim.tester.execute("ftl deny 1 after 1"), "ok");
    EXPECT_EQ(WriteChangerTable(sim.bus, 7), kTableUnexpected);
    ASSERT_EQ(ReadChangerTable(sim.bus, 15, kVariantV20V30, nullptr), 0);
    ASSERT_EQ(ReadChangerTable(sim.bus, 18, kVariantV20V30, nullptr), 0);
    EXPECT_EQ(s.TableAreaA[1], 55);
    EXPECT_EQ(s.TableAreaG[1], 0x64) << "table 37 not written";
    EXPECT_EQ(sim.ledger().tablesWritten(0x39), 1);
    EXPECT_EQ(sim.ledger().tablesWritten(0x3C), 0);
}

TEST(MakerChanger, R2Tables50And51TakeTheModelUnlockAndFailInTheMiddle) {
    test::SimBus sim{test::WithModel("R2 SIX TUBE")};
    ASSERT_EQ(mdb::OpenChangerSession(sim.bus, 1), 0);
    std::vector<std::uint8_t> a;
    std::vector<std::uint8_t> b;
    ASSERT_EQ(ReadChangerTable(sim.bus, 50, kVariantR2, &a), 0);
    ASSERT_EQ(ReadChangerTable(sim.bus, 51, kVariantR2, &b), 0);
    ASSERT_EQ(a.size(), 90U);
    ASSERT_EQ(b.size(), 60U);
    EXPECT_EQ((std::vector<std::uint8_t>{a[2], a[3], a[4], a[5]}),
              (std::vector<std::uint8_t>{0x09, 0x78, 0x00, 0x05}))
        << "currency 0978 and base value 0005";
    EXPECT_EQ(a[19], 90) << "maximum number of tube A";
    EXPECT_EQ(a[42], 30) << "wake-up time";
    EXPECT_EQ(b[8], 0x80) << "channel 16 inhibited";

    const std::string model = "R2 SIX T";
    std::vector<std::uint8_t> unlock{'P'};
    unlock.insert(unlock.end(), model.begin(), model.end());
    std::vector<std::uint8_t> newA(a.begin(), a.begin() + 43);
    newA[42] = 45;
    std::vector<std::uint8_t> newB(b.begin(), b.begin() + 22);
    newB[9] = 0x01;
    EXPECT_EQ(WriteChangerTable(sim.bus, 50, newA), kTableUnexpected) << "not without the unlock";

    // The three writes of a confirm; the changer refuses the last.
    ASSERT_EQ(sim.tester.execute("ftl deny 10 after 3"), "ok");
    EXPECT_EQ(WriteChangerTable(sim.bus, 254, unlock), 0);
    EXPECT_EQ(WriteChangerTable(sim.bus, 50, newA), 0);
    EXPECT_EQ(WriteChangerTable(sim.bus, 254, unlock), 0);
    EXPECT_EQ(WriteChangerTable(sim.bus, 51, newB), kTableRefused);
    std::vector<std::uint8_t> a2;
    std::vector<std::uint8_t> b2;
    ASSERT_EQ(ReadChangerTable(sim.bus, 50, kVariantR2, &a2), 0);
    ASSERT_EQ(ReadChangerTable(sim.bus, 51, kVariantR2, &b2), 0);
    ASSERT_EQ(a2.size(), 90U) << "the third block kept";
    EXPECT_EQ(a2[42], 45);
    EXPECT_EQ(a2[60], a[60]);
    EXPECT_EQ(b2, b) << "table 51 unchanged";
}

} // namespace
} // namespace tolvan::service
