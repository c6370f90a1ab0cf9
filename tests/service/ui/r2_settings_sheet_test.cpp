// The r2 settings sheet offscreen against the in-process virtual r2, by control id: the four pages
// in order, an edit written on OK and read back, a write the changer refuses shown with the sheet
// left open and changed.
#include "kit/ui/ctrl_id.h"
#include "mdb/sessions.h"
#include "service/settings/r2_settings.h"
#include "service/ui/settings/c_property_sheet_r2_settings.h"
#include "tests/service/faulty_table_reads.h"
#include "tests/simulators/ui/simulator_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace tolvan::service::ui {
namespace {

using app::ui::FindByCtrlId;
using simulators::ui::test::SimulatorWindow;

constexpr int kApply = 12321;

sim::SimConfig R2() {
    sim::SimConfig config = sim::SimConfig::Default();
    config.changer->model = "R2 SIX TUBE";
    return config;
}

struct R2Window : ::testing::Test {
    R2Window() { EXPECT_EQ(mdb::OpenSettingsSession(w.context.bus, 1), 0); }
    std::unique_ptr<CPropertySheetR2Settings> open() {
        auto sheet = std::make_unique<CPropertySheetR2Settings>(w.context, nullptr);
        sheet->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->busBusy() && sheet->view().opened; }, 60000));
        return sheet;
    }
    static QLineEdit* field(QWidget* sheet, int id) { return FindByCtrlId<QLineEdit>(sheet, id); }
    [[nodiscard]] int written() const {
        return w.tester.ledger().tablesWritten(0x32) + w.tester.ledger().tablesWritten(0x33);
    }
    SimulatorWindow w{R2()};
};

TEST_F(R2Window, PagesReadEditedWrittenOnOkAndReadBack) {
    auto sheet = open();
    auto* tabs = sheet->findChild<QTabWidget*>();
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), "Device");
    EXPECT_EQ(tabs->tabText(1), "Tube data");
    EXPECT_EQ(tabs->tabText(2), "Coins");
    EXPECT_EQ(tabs->tabText(3), "Misc settings");
    EXPECT_EQ(field(sheet.get(), 2001)->text(), "R2 SIX TUBE ");
    EXPECT_EQ(field(sheet.get(), 2010)->text(), "90") << "maximum number of tube A";
    EXPECT_EQ(field(sheet.get(), 2110)->text(), "0978");
    EXPECT_TRUE(FindByCtrlId<QCheckBox>(sheet.get(), 2055)->isChecked()) << "channel 16 inhibited";
    EXPECT_TRUE(FindByCtrlId<QRadioButton>(sheet.get(), 2070)->isChecked()) << "channel 4 narrow";
    EXPECT_TRUE(FindByCtrlId<QRadioButton>(sheet.get(), 2116)->isChecked()) << "keys by the machine";

    tabs->setCurrentIndex(1);
    field(sheet.get(), 2013)->setText("77"); // maximum number of tube B
    FindByCtrlId<QCheckBox>(sheet.get(), 2033)->setChecked(true);
    tabs->setCurrentIndex(2);
    FindByCtrlId<QRadioButton>(sheet.get(), 2062)->click(); // channel 1 super narrow
    SimulatorWindow::Click(*sheet, kApply);
    EXPECT_TRUE(w.messages.empty());
    EXPECT_EQ(w.tester.ledger().tablesWritten(0x32), 1);
    EXPECT_EQ(w.tester.ledger().tablesWritten(0x33), 1);
    EXPECT_FALSE(sheet->view().changed);

    R2Settings back;
    back.open(w.context.bus);
    EXPECT_EQ(back.form().tubes[1].maxNumber, "77");
    EXPECT_TRUE(back.form().tubeOptions[3]);
    EXPECT_EQ(back.form().securityLevel[0], 2);
    EXPECT_EQ(back.form().currencyCode, "8978")
        << "the option bit 7 shares byte 2 with the currency code's first digit";

    SimulatorWindow::Click(*sheet, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); })) << "OK closes the sheet";
    EXPECT_EQ(written(), 4) << "OK stores the page shown, which counts as a change";
}

TEST_F(R2Window, ARefusedWriteIsShownAndTheSheetStaysChanged) {
    auto sheet = open();
    sheet->showPage(3);
    field(sheet.get(), 2112)->setText("45");
    ASSERT_EQ(w.tester.execute("ftl deny 10 after 2"), "ok"); // the unlock and 50 go; 51 is refused
    SimulatorWindow::Click(*sheet, 1);
    ASSERT_EQ(w.messages.size(), 1U);
    EXPECT_EQ(w.messages[0], w.mainText(547).arg(51).arg(5300));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->view().changed) << "nothing counts as saved";
}

TEST_F(R2Window, ATickTakenBackIsNotWritten) {
    auto sheet = open();
    auto* tabs = sheet->findChild<QTabWidget*>();
    auto* noCorrection = FindByCtrlId<QCheckBox>(sheet.get(), 2033); // byte 2 bit 7
    tabs->setCurrentIndex(1);
    noCorrection->click();
    tabs->setCurrentIndex(2);
    tabs->setCurrentIndex(1);
    noCorrection->click();
    tabs->setCurrentIndex(3);
    SimulatorWindow::Click(*sheet, kApply);
    EXPECT_TRUE(w.messages.empty());
    EXPECT_EQ(w.tester.ledger().tablesWritten(0x32), 1);
    R2Settings back;
    back.open(w.context.bus);
    EXPECT_FALSE(back.form().tubeOptions[3]);
    EXPECT_EQ(back.form().currencyCode, "0978") << "byte 2 as received";
}

TEST_F(R2Window, InGermanThePagesAndButtonsReadGerman) {
    w.context.state.Settings.Language = 1;
    auto sheet = open();
    auto* tabs = sheet->findChild<QTabWidget*>();
    EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("Gerät"));
    EXPECT_EQ(tabs->tabText(1), "Tubendaten");
    EXPECT_EQ(tabs->tabText(2), QString::fromUtf8("Münzen"));
    EXPECT_EQ(tabs->tabText(3), "Sonstiges");
    EXPECT_EQ(FindByCtrlId<QCheckBox>(sheet.get(), 2113)->text(), "Kassenmünzen beim Befüllen sperren");
    EXPECT_EQ(FindByCtrlId<QRadioButton>(sheet.get(), 2116)->text(),
              "Inventurtasten vom Automaten freigebbar");
    EXPECT_EQ(FindByCtrlId<QPushButton>(sheet.get(), kApply)->text(), QString::fromUtf8("Übernehmen"));
}

TEST_F(R2Window, CancelAfterTable50LeavesTheSheetUnableToWrite) {
    CPropertySheetR2Settings sheet(w.context, nullptr); // table 50 is being read
    sheet.show();
    SimulatorWindow::Click(sheet, 2120);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.busBusy() && sheet.view().opened; }, 60000));
    ASSERT_EQ(w.messages.size(), 1U);
    EXPECT_EQ(
        w.messages[0],
        "Reading cancelled. Read: table 50. Not read: table 51. Nothing is sent before a whole reading.");
    EXPECT_FALSE(FindByCtrlId<QPushButton>(&sheet, 2120)->isVisible());
    EXPECT_EQ(field(&sheet, 2010)->text(), "90") << "table 50 as it came";
    sheet.showPage(1);
    sheet.showPage(0);
    SimulatorWindow::Click(sheet, 1);
    EXPECT_EQ(w.messages.back(), w.mainText(475));
    EXPECT_EQ(written(), 0);
}

// A read that did not bring both tables whole leaves the sheet unable to write.
TEST(R2WindowReadFaults, NoWriteAfterAReadThatDidNotBringBothTables) {
    for (const tolvan::test::ReadFault& fault : tolvan::test::ReadFaults(2)) {
        SCOPED_TRACE(fault.name);
        SimulatorWindow w{R2()};
        tolvan::test::ArmReadFault(w.tester, w.context.bus, fault);
        ASSERT_EQ(mdb::OpenSettingsSession(w.context.bus, 1), 0);
        CPropertySheetR2Settings sheet(w.context, nullptr);
        sheet.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.busBusy() && sheet.view().opened; }, 60000));
        if (fault.kind != tolvan::test::ReadFault::Kind::CoinEvent) {
            EXPECT_FALSE(sheet.view().readComplete);
        }
        sheet.showPage(3);
        auto* block = FindByCtrlId<QCheckBox>(&sheet, 2113); // ticked and unticked: Apply is offered
        block->click();
        block->click();
        SimulatorWindow::Click(sheet, kApply);
        if (!sheet.view().readComplete) {
            ASSERT_EQ(w.messages.size(), 1U);
            EXPECT_EQ(w.messages[0], w.mainText(475));
            EXPECT_EQ(w.tester.ledger().tablesWritten(0x32) + w.tester.ledger().tablesWritten(0x33), 0);
        }
    }
}

} // namespace
} // namespace tolvan::service::ui
