// The V20/V30 settings window offscreen against the in-process virtual Tester, by control id:
// read, edit, a refused entry, send through the transfer window, read back; a settings file.
#include "kit/ui/ctrl_id.h"
#include "mdb/sessions.h"
#include "service/ui/settings/c_send_data.h"
#include "service/ui/settings/c_settings.h"
#include "tests/service/faulty_table_reads.h"
#include "tests/simulators/ui/simulator_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace tolvan::service::ui {
namespace {

using app::ui::FindByCtrlId;
using simulators::ui::test::SimulatorWindow;

sim::SimConfig V30() {
    sim::SimConfig config = sim::SimConfig::Default();
    config.changer->model = "KAP-TO V30";
    return config;
}

struct SettingsWindow : ::testing::Test {
    SettingsWindow() {
        EXPECT_EQ(mdb::OpenSettingsSession(w.context.bus, 1), 0);
        w.context.bus.keys = {"TLVN-V2030-K", "TLVN-K5000"};
        dialog = std::make_unique<CSettings>(w.context, "A = 0.05", nullptr);
        dialog->show();
        dialog->tickNow();
        WaitRead();
    }
    // The reading goes one table a step until it is done.
    void WaitRead() const {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->busBusy() && !dialog->view().reading; }, 60000));
    }
    [[nodiscard]] QLineEdit* field(int id) const { return FindByCtrlId<QLineEdit>(dialog.get(), id); }
    SimulatorWindow w{V30()};
    std::unique_ptr<CSettings> dialog;
};

TEST_F(SettingsWindow, ReadEditRefuseSendAndReadBack) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("   ") + w.mainText(394));
    EXPECT_TRUE(FindByCtrlId<QComboBox>(dialog.get(), 1689)->isEnabled());
    EXPECT_EQ(field(1286)->text(), "92 00 312-007");
    EXPECT_EQ(field(1400)->text(), "0978");
    EXPECT_EQ(field(1296)->text(), "139") << "maximum number of tube L";
    FindByCtrlId<QComboBox>(dialog.get(), 1689)->setCurrentIndex(4);
    EXPECT_EQ(dialog->findChild<QStackedWidget*>()->currentIndex(), 4);

    field(1296)->setText("99");
    field(1402)->setText("63"); // the wake-up time is at most 62 s
    SimulatorWindow::Click(*dialog, 1432);
    ASSERT_EQ(w.messages.size(), 1U);
    EXPECT_EQ(w.messages[0], w.mainText(243));
    EXPECT_EQ(w.tester.ledger().tablesWritten(0x3A), 0) << "a refused entry is never written";
    EXPECT_EQ(field(1296)->text(), "99") << "the entries stay for correcting";

    field(1402)->setText("40");
    FindByCtrlId<QRadioButton>(dialog.get(), 1430)->click(); // coin 20 inhibited
    SettingsTransfer::State transferEnd = SettingsTransfer::State::Running;
    dialog->setTransferRunner([&transferEnd](CSettings& s) {
        CSendData transfer(s.context(), V20V30Settings(), &s);
        transfer.show();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return transfer.view().state == SettingsTransfer::State::Closed; }, 60000));
        transferEnd = transfer.view().state;
    });
    SimulatorWindow::Click(*dialog, 1432);
    ASSERT_TRUE(QTest::qWaitFor([&] { return transferEnd != SettingsTransfer::State::Running; }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->busBusy() && !dialog->view().reading; }, 60000));
    EXPECT_EQ(w.tester.ledger().tablesWritten(0x3A), 1);
    EXPECT_EQ(field(1296)->text(), "99") << "read back from the changer";
    EXPECT_TRUE(FindByCtrlId<QRadioButton>(dialog.get(), 1430)->isChecked());
}

TEST_F(SettingsWindow, LabelsCarryTheMakersControlIds) {
    struct Case {
        int id;
        int text;
    };
    const Case labels[] = {{1492, 205}, {1485, 191}, {1521, 188}, {1493, 206}, {1497, 208},
                           {1501, 217}, {1527, 209}, {1531, 213}, {1532, 214}, {1504, 220},
                           {1511, 223}, {1725, 237}, {1536, 233}, {1518, 229}};
    for (const auto& c : labels) {
        auto* l = FindByCtrlId<QLabel>(dialog.get(), c.id);
        ASSERT_NE(l, nullptr) << c.id;
        EXPECT_EQ(l->text(), w.mainText(c.text)) << c.id;
    }
    EXPECT_EQ(FindByCtrlId<QCheckBox>(dialog.get(), 1292)->text(), w.mainText(544));
    const Case boxes[] = {{1483, 190}, {1505, 221}, {1525, 230}, {1723, 200}, {1523, 140}, {1524, 141}};
    for (const auto& c : boxes) {
        auto* b = FindByCtrlId<QGroupBox>(dialog.get(), c.id);
        ASSERT_NE(b, nullptr) << c.id;
        EXPECT_EQ(b->title(), w.mainText(c.text)) << c.id;
    }
}

TEST_F(SettingsWindow, SaveAndLoadTheSettingsFileAForeignOneChangesNothing) {
    const std::string name = (w.dir.path() / "Setting.BIN.BIN").string();
    dialog->setFileQuestion([&name](QWidget*, bool) { return QString::fromStdString(name); });
    field(1304)->setText("33"); // float level L
    SimulatorWindow::Click(*dialog, 1433);
    ASSERT_EQ(w.messages.size(), 1U);
    EXPECT_EQ(w.messages.back(), w.mainText(97));
    EXPECT_TRUE(w.dir.read("Setting.BIN.BIN").starts_with("Tolvan"));

    field(1304)->setText("12");
    SimulatorWindow::Click(*dialog, 1434);
    EXPECT_EQ(w.messages.back(), w.mainText(157));
    EXPECT_EQ(field(1304)->text(), "33");

    w.dir.write("Setting.BIN.BIN", "[K5000]\ntabelle1=3\n");
    field(1304)->setText("12");
    SimulatorWindow::Click(*dialog, 1434);
    EXPECT_EQ(w.messages.back(), w.mainText(102));
    EXPECT_EQ(field(1304)->text(), "12") << "nothing changes";
}

// Cancel stops the reading after the step under way and says what came; Send stays off until
// Receive has brought every table.
TEST(SettingsWindowCancel, CancelStopsTheReadingAndSendStaysOff) {
    SimulatorWindow w{V30()};
    ASSERT_EQ(mdb::OpenSettingsSession(w.context.bus, 1), 0);
    w.context.bus.keys = {"TLVN-V2030-K", "TLVN-K5000"};
    CSettings dialog(w.context, {}, nullptr);
    dialog.show();
    auto* cancel = FindByCtrlId<QPushButton>(&dialog, 1694);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->isVisible());
    dialog.tickNow();                     // the identification
    SimulatorWindow::Click(dialog, 1694); // runs right after it
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.busBusy() && !dialog.view().reading; }, 60000));
    ASSERT_EQ(w.messages.size(), 1U);
    EXPECT_EQ(w.messages[0],
              "Reading cancelled. Read: identification. Not read: tables 35, 26, 34, 30, 27, 25 "
              "and 24. Nothing is sent before a whole reading.");
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_FALSE(FindByCtrlId<QPushButton>(&dialog, 1432)->isEnabled()) << "Send";
    EXPECT_TRUE(FindByCtrlId<QComboBox>(&dialog, 1689)->isEnabled());
    EXPECT_EQ(FindByCtrlId<QLineEdit>(&dialog, 1286)->text(), "92 00 312-007") << "what came is shown";

    SimulatorWindow::Click(dialog, 1431); // Receive
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.busBusy() && !dialog.view().reading; }, 60000));
    EXPECT_TRUE(FindByCtrlId<QPushButton>(&dialog, 1432)->isEnabled());
}

// After a reading that did not bring every table Send stays disabled, and the changer keeps what it
// held; after a whole reading (a coin in the middle may still give one) Send writes its own bytes.
TEST(SettingsWindowReadFaults, SendOnlyAfterAWholeReading) {
    for (const tolvan::test::ReadFault& fault : tolvan::test::ReadFaults(8)) {
        SCOPED_TRACE(fault.name);
        SimulatorWindow w{V30()};
        tolvan::test::ArmReadFault(w.tester, w.context.bus, fault);
        tolvan::test::FillStore(w.context.bus.store, 0x5A);
        ASSERT_EQ(mdb::OpenSettingsSession(w.context.bus, 1), 0);
        w.context.bus.keys = {"TLVN-V2030-K", "TLVN-K5000"};
        { // the window closes its session before the changer is read back
            CSettings dialog(w.context, {}, nullptr);
            dialog.setTransferRunner([](CSettings& s) {
                CSendData transfer(s.context(), V20V30Settings(), &s);
                transfer.show();
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] { return transfer.view().state == SettingsTransfer::State::Closed; }, 60000));
            });
            dialog.show();
            dialog.tickNow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.busBusy() && !dialog.view().reading; }, 60000));
            auto* send = FindByCtrlId<QPushButton>(&dialog, 1432);
            EXPECT_EQ(send->isEnabled(), dialog.view().complete);
            if (fault.kind != tolvan::test::ReadFault::Kind::CoinEvent) {
                EXPECT_FALSE(send->isEnabled());
            }
            EXPECT_TRUE(FindByCtrlId<QPushButton>(&dialog, 1431)->isEnabled()) << "Receive tries again";
            SimulatorWindow::Click(dialog, 1432);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.busBusy() && !dialog.view().reading; }, 60000));
            if (!send->isEnabled()) {
                EXPECT_EQ(w.tester.ledger().tablesWritten(0x3A), 0);
                EXPECT_EQ(w.tester.ledger().tablesWritten(0x2F), 0);
            }
        }

        tolvan::test::DisarmReadFault(w.tester, w.context.bus);
        V20Settings back{[](int) { return std::string(); }, {}};
        back.tick(w.context.bus);
        ASSERT_TRUE(back.view().complete);
        EXPECT_EQ(back.view().form.currencyCode, "0978") << "the changer keeps its settings";
        EXPECT_EQ(back.view().form.maxNumber[0], "139");
        EXPECT_EQ(back.view().form.hopper[0], "15");
    }
}

} // namespace
} // namespace tolvan::service::ui
