// The K5000 settings file against the virtual K5000: saved from the tables read, loaded, written
// back through the six writes and read again equal.
#include "mdb/sessions.h"
#include "service/settings/k5000_settings_file.h"
#include "service/settings/k5000_settings_send.h"
#include "service/settings/settings_file.h"
#include "service/tables/changer_table_exchange.h"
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

TEST_F(K5000File, FieldsEditedSentAndReadBackEqual) {
    readAll();
    K5000SettingsForm f = K5000FormFromStore(sim.bus.store);
    EXPECT_EQ(f.prices[0], "0.50");
    EXPECT_EQ(f.prices[14], "4.00");
    EXPECT_EQ(f.tokens[1], "0.50");
    EXPECT_EQ(f.acceptanceLimit, "10.00");
    EXPECT_EQ(f.happyHourFrom, "14:00");
    EXPECT_EQ(f.subsidy, "0.20");
    EXPECT_EQ(f.coinCombination, 2);
    EXPECT_TRUE(f.inhibited[15]);
    EXPECT_EQ(f.tubes[3].maxNumber, "60");

    f.prices[3] = "1,25";
    f.tokens[0] = "2";
    f.happyHourTo = "17:30";
    f.inhibited[0] = true;
    f.tubes[0].floatLevel = "33";
    std::vector<int> progress;
    const K5000SendResult sent = SendK5000Settings(sim.bus, f, [&progress](int p) { progress.push_back(p); });
    ASSERT_EQ(sent.message, "");
    EXPECT_EQ(progress, (std::vector<int>{35, 50, 60, 70, 80, 80}));
    sim.bus.store = mdb::ChangerDataStore{};
    readAll();
    K5000SettingsForm back = K5000FormFromStore(sim.bus.store);
    EXPECT_EQ(back.prices[3], "1.25");
    EXPECT_EQ(back.tokens[0], "2.00");
    f.prices[3] = "1.25";
    f.tokens[0] = "2.00";
    for (std::size_t i = 0; i < f.prices.size(); ++i) {
        EXPECT_EQ(back.prices[i], f.prices[i]) << i;
    }
    EXPECT_EQ(back.happyHourTo, "17:30");
    EXPECT_TRUE(back.inhibited[0]);
    EXPECT_EQ(back.tubes[0].floatLevel, "33");
}

TEST_F(K5000File, RefusedEntriesAreNeverWritten) {
    readAll();
    const K5000SettingsForm good = K5000FormFromStore(sim.bus.store);
    struct Case {
        std::function<void(K5000SettingsForm&)> edit;
        std::string message;
    };
    const std::vector<Case> cases{
        {[](K5000SettingsForm& f) { f.prices[2] = "0.7x"; }, "Fehler, Preise richtig eingeben !"},
        {[](K5000SettingsForm& f) { f.prices[2] = "0.72"; },
         "Fehler, Preis muss Vielfaches der kleinsten Münze sein !"},
        {[](K5000SettingsForm& f) { f.prices[2] = "700"; }, "Fehler, Verkaufspreis zu hoch !"},
        {[](K5000SettingsForm& f) { f.acceptanceLimit = "1000.00"; },
         "Fehler, maximale Annahmebegrenzung überschritten !"},
        {[](K5000SettingsForm& f) { f.acceptanceLimit = ""; },
         "Fehler, Annahmebegrenzung falsch eingegeben !"},
        {[](K5000SettingsForm& f) { f.tokens[1] = "0.33"; },
         "Fehler, Tokenwert muss Vielfaches der kleinsten Münze sein !"},
        {[](K5000SettingsForm& f) { f.tokens[1] = "900"; }, "Fehler, Tokenwert zu hoch !"},
        {[](K5000SettingsForm& f) { f.happyHourFrom = "24:00"; },
         "Fehler, Happy Hour Zeit falsch eingegeben"},
        {[](K5000SettingsForm& f) { f.subsidy = "800"; },
         "Fehler, maximaler Subventionsbetrag überschritten !"},
        {[](K5000SettingsForm& f) { f.subsidy = "-1"; }, "Fehler, Subventionsbetrag falsch eingegeben !"},
    };
    for (const Case& c : cases) {
        K5000SettingsForm f = good;
        c.edit(f);
        EXPECT_EQ(SendK5000Settings(sim.bus, f).message, c.message);
    }
    for (const int code : {0x39, 0x3C, 0x42, 0x30, 0x3F, 0x3B}) {
        EXPECT_EQ(sim.ledger().tablesWritten(code), 0) << "table code " << code;
    }
    EXPECT_EQ(sim.bus.store.TableAreaA[5], 70) << "the store keeps the tables as read";
}

TEST_F(K5000File, FailedWriteNamesTheTableAndStops) {
    readAll();
    ASSERT_EQ(sim.tester.execute("ftl deny 1 after 3"),
              "ok"); // 34 with its unlock, the unlock of 37; 37 refused
    const K5000SendResult sent = SendK5000Settings(sim.bus, K5000FormFromStore(sim.bus.store));
    EXPECT_EQ(sent.message, "Fehler, Tabelle 24 konnte nicht geschrieben werden !");
    EXPECT_EQ(sent.failedTable, 37);
    EXPECT_EQ(sim.ledger().tablesWritten(0x39), 1);
    for (const int code : {0x3C, 0x42, 0x30, 0x3F, 0x3B}) {
        EXPECT_EQ(sim.ledger().tablesWritten(code), 0) << "table code " << code;
    }
}

} // namespace
} // namespace tolvan::service
