// The K5000 settings file against the virtual K5000: saved from the tables read, loaded, written
// back through the six writes and read again equal.
#include "mdb/sessions.h"
#include "service/changer_table_exchange.h"
#include "service/k5000_settings_file.h"
#include "service/settings_file.h"
#include "tests/service/sim_bus.h"

#include <gtest/gtest.h>

namespace tolvan::service {
namespace {

struct K5000File : ::testing::Test {
    void SetUp() override { ASSERT_EQ(mdb::OpenChangerSession(sim.bus, 1), 0); }
    void readAll() {
        // identification, 26, 30, 34, 37, 25, 40, 43, 36, 44
        for (const int request : {4, 14, 16, 15, 18, 17, 19, 20, 21, 22}) {
            ASSERT_EQ(ReadChangerTable(sim.bus, request, kVariantV20V30, nullptr), 0)
                << "request " << request;
        }
    }
    test::SimBus sim{test::WithModel("H-71 K5000")};
};

TEST_F(K5000File, SavedLoadedWrittenAndReadBackEqual) {
    readAll();
    const std::string saved = WriteK5000SettingsFile(sim.bus.store);
    EXPECT_TRUE(saved.starts_with("[K5000]\ntabelle1=2\ntabelle2=128\n")) << saved;
    EXPECT_TRUE(saved.ends_with("\ntabelle37=20\n")) << "float level of tube R, and a line end";
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 38);

    mdb::ChangerDataStore fresh;
    ASSERT_EQ(ReadK5000SettingsFile(saved, fresh), 0);
    EXPECT_EQ(WriteK5000SettingsFile(fresh), saved) << "Save and Load keep one order";

    // A file of other values goes to the changer through the six writes and comes back.
    std::string edited = saved;
    edited.replace(edited.find("tabelle9=50"), 11, "tabelle9=40");     // token 2: 0.40
    edited.replace(edited.find("tabelle35=60"), 12, "tabelle35=55");   // tube R maximum number
    edited.replace(edited.find("tabelle17=14"), 12, "tabelle17=15\r"); // happy hour from 15:00
    ASSERT_EQ(ReadK5000SettingsFile(edited, sim.bus.store), 0);
    for (const int request : {6, 7, 8, 9, 10, 11}) {
        ASSERT_EQ(WriteChangerTable(sim.bus, request), 0) << "request " << request;
    }
    sim.bus.store = mdb::ChangerDataStore{};
    readAll();
    const std::string back = WriteK5000SettingsFile(sim.bus.store);
    EXPECT_NE(back, saved);
    EXPECT_NE(back.find("tabelle9=40\n"), std::string::npos);
    EXPECT_NE(back.find("tabelle35=55\n"), std::string::npos);
    EXPECT_NE(back.find("tabelle17=15\n"), std::string::npos);
}

TEST_F(K5000File, ForeignOrBrokenFilesLeaveTheStore) {
    readAll();
    const std::string good = WriteK5000SettingsFile(sim.bus.store);
    struct Case {
        std::string text;
        int result;
    };
    const std::string withoutLast = good.substr(0, good.find("tabelle37="));
    std::string outOfOrder = good;
    outOfOrder.replace(outOfOrder.find("tabelle3="), 9, "tabelle4=");
    std::string tooLarge = good;
    tooLarge.replace(tooLarge.find("tabelle2=128"), 12, "tabelle2=256");
    for (const Case& c :
         {Case{"", kSettingsFileForeign}, Case{"Tolvan\n#1\n", kSettingsFileForeign},
          Case{withoutLast, kSettingsFileIncomplete}, Case{outOfOrder, kSettingsFileIncomplete},
          Case{tooLarge, kSettingsFileIncomplete}}) {
        mdb::ChangerDataStore store = sim.bus.store;
        store.TableAreaG[1] = 7;
        EXPECT_EQ(ReadK5000SettingsFile(c.text, store), c.result) << c.text;
        EXPECT_EQ(store.TableAreaG[1], 7) << c.text;
    }
}

} // namespace
} // namespace tolvan::service
