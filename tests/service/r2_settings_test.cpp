// The r2's settings sheet against the virtual r2 changer: tables 50 and 51 read, edited, written
// and read back; the shared byte 2 of table 50; writes that fail or follow a failed read.
#include "mdb/sessions.h"
#include "service/settings/r2_settings.h"
#include "service/settings/r2_settings_file.h"
#include "service/tables/changer_table_exchange.h"
#include "tests/service/faulty_table_reads.h"
#include "tests/service/sim_bus.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tolvan::service {
namespace {

struct R2Sheet : ::testing::Test {
    void SetUp() override { ASSERT_EQ(mdb::OpenChangerSession(sim.bus, 1), 0); }
    [[nodiscard]] int written(std::uint8_t code) const { return sim.ledger().tablesWritten(code); }

    test::SimBus sim{test::WithModel("R2 SIX TUBE")};
    R2Settings sheet;
};

TEST_F(R2Sheet, EditedPagesAreWrittenAndReadBackEqual) {
    sheet.open(sim.bus);
    ASSERT_TRUE(sheet.readComplete());
    R2SettingsForm f = sheet.form();
    EXPECT_EQ(f.model, "R2 SIX TUBE ");
    EXPECT_EQ(f.currencyCode, "0978");
    EXPECT_EQ(f.baseValue, "0005");
    EXPECT_EQ(f.tubes[0].maxNumber, "90");
    EXPECT_EQ(f.tubes[1].maxNumber, "85") << "tube B sits fifth in the record";
    EXPECT_EQ(f.wakeUpTime, "30");
    EXPECT_TRUE(f.inhibited[15]);
    EXPECT_EQ(f.keys, R2Keys::ByMachine);
    EXPECT_EQ((std::vector<int>(f.securityLevel.begin(), f.securityLevel.begin() + 4)),
              (std::vector<int>{0, 0, 0, 1}));

    EXPECT_EQ(sheet.confirm(sim.bus).outcome, R2Settings::Confirm::Outcome::NothingToSend);
    EXPECT_EQ(written(0x32) + written(0x33), 0) << "the device page alone sends nothing";

    f.tubes[2].floatLevel = "12";
    f.tubeOptions[3] = true;
    f.inhibited[0] = true;
    f.securityLevel[4] = 2;
    f.baseValue = "10";
    f.wakeUpTime = "300";
    f.keys = R2Keys::Disabled;
    for (const R2Page page : {R2Page::TubeData, R2Page::Coins, R2Page::Misc}) {
        sheet.leavePage(page, f);
    }
    const R2Settings::Confirm c = sheet.confirm(sim.bus);
    ASSERT_EQ(c.outcome, R2Settings::Confirm::Outcome::Written) << c.request << " " << c.result;
    EXPECT_FALSE(sheet.changed());
    EXPECT_EQ(written(0x32), 1);
    EXPECT_EQ(written(0x33), 1);

    R2Settings again;
    again.open(sim.bus);
    const R2SettingsForm g = again.form();
    EXPECT_EQ(g.tubes[2].floatLevel, "12");
    EXPECT_TRUE(g.tubeOptions[3]);
    EXPECT_TRUE(g.inhibited[0]);
    EXPECT_EQ(g.securityLevel[4], 2);
    EXPECT_EQ(g.baseValue, "0010");
    EXPECT_EQ(g.wakeUpTime, "44") << "the low eight bits of 300";
    EXPECT_EQ(g.keys, R2Keys::Disabled);
    EXPECT_EQ(g.currencyCode, "8978") << "byte 2 took option bit 7, and the currency digits with it";
    EXPECT_EQ(again.recordA()[60], sheet.recordA()[60]) << "bytes beyond the 43 written stay";
}

TEST_F(R2Sheet, SharedByteTakesOnlyTheFieldThatChanged) {
    struct Case {
        R2Page edited;
        std::uint8_t byte2;
    };
    // Received: byte 2 09 (option bit 0, currency digits 0 9), byte 3 78.
    for (const Case c : {Case{R2Page::Misc, 0x19}, Case{R2Page::TubeData, 0x0D}}) {
        R2Settings s;
        s.open(sim.bus);
        R2SettingsForm f = s.form();
        f.currencyCode = "1978";
        f.tubeOptions[1] = true; // "Payout security stock", bit 2
        s.leavePage(c.edited, f);
        const R2Page other = c.edited == R2Page::Misc ? R2Page::TubeData : R2Page::Misc;
        s.leavePage(other, s.form());
        s.leavePage(c.edited, f);
        EXPECT_EQ(s.recordA()[2], c.byte2) << "the other page, left untouched, keeps out of byte 2";
        EXPECT_EQ(s.recordA()[3], 0x78);
    }
}

TEST_F(R2Sheet, FailedWriteKeepsTheChangeAndAFailedReadRefusesToWrite) {
    sheet.open(sim.bus);
    R2SettingsForm f = sheet.form();
    f.wakeUpTime = "20";
    sheet.leavePage(R2Page::Misc, f);
    ASSERT_EQ(sim.tester.execute("ftl deny 10 after 2"), "ok"); // unlock, 50; 51 refused
    const R2Settings::Confirm c = sheet.confirm(sim.bus);
    EXPECT_EQ(c.outcome, R2Settings::Confirm::Outcome::Failed);
    EXPECT_EQ(c.request, 51);
    EXPECT_EQ(c.result, kTableRefused);
    EXPECT_TRUE(sheet.changed()) << "nothing counts as saved";
    EXPECT_EQ(written(0x33), 0);

    R2Settings silent;
    ASSERT_EQ(sim.tester.execute("ftl silence 10 after 1"), "ok"); // table 51 does not come
    silent.open(sim.bus);
    EXPECT_FALSE(silent.readComplete());
    ASSERT_EQ(sim.tester.execute("ftl silence 0"), "ok");
    silent.leavePage(R2Page::TubeData, silent.form());
    EXPECT_EQ(silent.confirm(sim.bus).outcome, R2Settings::Confirm::Outcome::NotRead);
    EXPECT_EQ(written(0x32), 1) << "only the first sheet's table 50";
}

// An option ticked, the page left, unticked and left again: the tick is taken back and byte 2 is
// as received; so is a currency code set back to its old digits.
TEST_F(R2Sheet, AnEditTakenBackIsNotWritten) {
    sheet.open(sim.bus);
    const R2Record received = sheet.recordA();
    R2SettingsForm f = sheet.form();
    f.tubeOptions[3] = true;
    sheet.leavePage(R2Page::TubeData, f);
    sheet.leavePage(R2Page::Misc, f);
    EXPECT_EQ(sheet.recordA()[2], 0x89);
    f.tubeOptions[3] = false;
    sheet.leavePage(R2Page::TubeData, f);
    sheet.leavePage(R2Page::Misc, f);
    EXPECT_EQ(sheet.recordA(), received);
    f.currencyCode = "1978";
    sheet.leavePage(R2Page::Misc, f);
    sheet.leavePage(R2Page::TubeData, f);
    EXPECT_EQ(sheet.recordA()[2], 0x19);
    f.currencyCode = "0978";
    sheet.leavePage(R2Page::Misc, f);
    sheet.leavePage(R2Page::TubeData, f);
    EXPECT_EQ(sheet.recordA(), received);
    ASSERT_EQ(sheet.confirm(sim.bus).outcome, R2Settings::Confirm::Outcome::Written);
    R2Settings again;
    again.open(sim.bus);
    EXPECT_TRUE(std::equal(received.begin(), received.begin() + kR2RecordAWritten, again.recordA().begin()));
}

// A base value or currency code left as shown keeps its bytes (a nibble above 9 shows as two
// digits); one that is no number of up to four digits keeps them too and refuses the write.
TEST_F(R2Sheet, BcdFieldsLeftAsShownKeepTheirBytesAndBadOnesRefuseTheWrite) {
    sheet.open(sim.bus);
    R2Record a = sheet.recordA();
    a[4] = 0x00;
    a[5] = 0xFF;
    ASSERT_EQ(sheet.load(WriteR2SettingsFile(a, sheet.recordB())), 0);
    R2SettingsForm f = sheet.form();
    EXPECT_EQ(f.baseValue, "001515");
    sheet.leavePage(R2Page::Misc, f);
    EXPECT_EQ(sheet.recordA()[4], 0x00);
    EXPECT_EQ(sheet.recordA()[5], 0xFF);
    for (const char* bad : {"12345", "0A05", "-5"}) {
        f.baseValue = bad;
        sheet.leavePage(R2Page::Misc, f);
        EXPECT_EQ(sheet.recordA()[5], 0xFF) << bad;
        EXPECT_EQ(sheet.confirm(sim.bus).outcome, R2Settings::Confirm::Outcome::Refused) << bad;
    }
    EXPECT_EQ(written(0x32), 0);
    f.baseValue = "0010";
    sheet.leavePage(R2Page::Misc, f);
    EXPECT_EQ(sheet.confirm(sim.bus).outcome, R2Settings::Confirm::Outcome::Written);
    EXPECT_EQ(sheet.recordA()[5], 0x10);
}

// Whatever goes wrong while tables 50 and 51 are read, what the changer holds afterwards is what
// it held: a read that did not bring both whole refuses to write.
TEST(R2ReadFaults, NoWriteFromAReadThatDidNotBringBothTables) {
    test::SimBus clean(test::WithModel("R2 SIX TUBE"));
    ASSERT_EQ(mdb::OpenSettingsSession(clean.bus, 1), 0);
    R2Settings first;
    first.open(clean.bus);
    ASSERT_TRUE(first.readComplete());

    for (const test::ReadFault& fault : test::ReadFaults(2)) {
        SCOPED_TRACE(fault.name);
        test::SimBus sim(test::WithModel("R2 SIX TUBE"));
        test::ArmReadFault(sim.tester, sim.bus, fault);
        ASSERT_EQ(mdb::OpenSettingsSession(sim.bus, 1), 0);
        R2Settings sheet;
        sheet.open(sim.bus);
        if (fault.kind != test::ReadFault::Kind::CoinEvent) {
            EXPECT_FALSE(sheet.readComplete());
        }
        for (const R2Page page : {R2Page::TubeData, R2Page::Coins, R2Page::Misc}) {
            sheet.leavePage(page, sheet.form());
        }
        const auto outcome = sheet.confirm(sim.bus).outcome;
        if (!sheet.readComplete()) {
            EXPECT_EQ(outcome, R2Settings::Confirm::Outcome::NotRead);
            EXPECT_EQ(sim.ledger().tablesWritten(0x32) + sim.ledger().tablesWritten(0x33), 0);
        }

        test::DisarmReadFault(sim.tester, sim.bus);
        R2Settings back;
        back.open(sim.bus);
        ASSERT_TRUE(back.readComplete());
        EXPECT_TRUE(std::equal(first.recordA().begin(), first.recordA().begin() + kR2RecordAWritten,
                               back.recordA().begin()))
            << "the changer holds what it held";
        EXPECT_TRUE(std::equal(first.recordB().begin(), first.recordB().begin() + kR2RecordBWritten,
                               back.recordB().begin()));
    }
}

} // namespace
} // namespace tolvan::service
