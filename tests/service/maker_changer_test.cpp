// The virtual Tester's maker changer: the faults a transfer meets in its middle.
#include "mdb/sessions.h"
#include "service/changer_table_exchange.h"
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

} // namespace
} // namespace tolvan::service
