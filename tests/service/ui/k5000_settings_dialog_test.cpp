// The K5000 settings window offscreen against the in-process virtual K5000, by control id: the
// pages read, a refused entry never written, an edit sent by the window itself and read back.
#include "kit/ui/ctrl_id.h"
#include "mdb/sessions.h"
#include "service/ui/settings/c_setting_k5000.h"
#include "tests/service/faulty_table_reads.h"
#include "tests/simulators/ui/simulator_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>

namespace tolvan::service::ui {
namespace {

using app::ui::FindByCtrlId;
using simulators::ui::test::SimulatorWindow;

sim::SimConfig K5000() {
    sim::SimConfig config = sim::SimConfig::Default();
    config.changer->model = "H-71 K5000";
    return config;
}

struct K5000Window : ::testing::Test {
    K5000Window() {
        EXPECT_EQ(mdb::OpenSettingsSession(w.context.bus, 1), 0);
        w.context.bus.keys = {"TLVN-V2030-K", "TLVN-K5000"};
        dialog = std::make_unique<CSetting_K5000>(w.context, nullptr);
        dialog->show();
        idle();
    }
    void idle() {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !dialog->busBusy() && dialog->view().state == K5000Settings::State::Idle; }, 60000));
    }
    [[nodiscard]] QLineEdit* field(int id) const { return FindByCtrlId<QLineEdit>(dialog.get(), id); }
    SimulatorWindow w{K5000()};
    std::unique_ptr<CSetting_K5000> dialog;
};

TEST_F(K5000Window, ReadRefuseSendAndReadBack) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("   ") + w.mainText(460));
    auto* pages = FindByCtrlId<QComboBox>(dialog.get(), 1750);
    EXPECT_TRUE(pages->isEnabled());
    EXPECT_EQ(pages->count(), 9);
    EXPECT_FALSE(FindByCtrlId<QProgressBar>(dialog.get(), 1691)->isVisible());
    EXPECT_TRUE(field(1756)->text().startsWith("92 00 "));
    EXPECT_EQ(field(8100)->text(), "0.50") << "price 1";
    EXPECT_EQ(field(8121)->text(), "0.50") << "token 2";
    EXPECT_EQ(field(8150)->text(), "14:00") << "happy hour from";
    EXPECT_EQ(FindByCtrlId<QComboBox>(dialog.get(), 8000)->currentIndex(), 2);
    EXPECT_TRUE(FindByCtrlId<QCheckBox>(dialog.get(), 8215)->isChecked()) << "channel 16 inhibited";
    EXPECT_EQ(field(8413)->text(), "60") << "maximum number of tube R";
    pages->setCurrentIndex(8);
    EXPECT_EQ(dialog->findChild<QStackedWidget*>()->currentIndex(), 8);

    field(8102)->setText("0.72");
    SimulatorWindow::Click(*dialog, 1432);
    idle();
    ASSERT_EQ(w.messages.size(), 1U);
    EXPECT_EQ(w.messages[0], QString::fromUtf8("Fehler, Preis muss Vielfaches der kleinsten Münze sein !"));
    EXPECT_EQ(w.tester.ledger().tablesWritten(0x39), 0) << "a refused entry is never written";
    EXPECT_EQ(field(8102)->text(), "0.72") << "the entries stay for correcting";

    field(8102)->setText("0.70");
    field(8413)->setText("55");
    FindByCtrlId<QSlider>(dialog.get(), 8300)->setValue(9);
    FindByCtrlId<QCheckBox>(dialog.get(), 8200)->setChecked(true);
    field(8413)->setFocus();
    SimulatorWindow::Click(*dialog, 1432);
    idle();
    EXPECT_EQ(w.messages.size(), 1U) << w.messages.back().toStdString();
    for (const int code : {0x39, 0x3C, 0x42, 0x30, 0x3F, 0x3B}) {
        EXPECT_EQ(w.tester.ledger().tablesWritten(code), 1) << "table code " << code;
    }
    EXPECT_EQ(field(8413)->text(), "55") << "read back from the changer";
    EXPECT_EQ(field(8102)->text(), "0.70");
    EXPECT_EQ(FindByCtrlId<QSlider>(dialog.get(), 8300)->value(), 9);
    EXPECT_TRUE(FindByCtrlId<QCheckBox>(dialog.get(), 8200)->isChecked());
}

TEST_F(K5000Window, SaveAndLoadTheK5000File) {
    const std::string name = (w.dir.path() / "Setting.BIN.BIN").string();
    dialog->setFileQuestion([&name](QWidget*, bool) { return QString::fromStdString(name); });
    field(8403)->setText("33"); // float level of tube L
    SimulatorWindow::Click(*dialog, 1433);
    ASSERT_EQ(w.messages.size(), 1U);
    EXPECT_EQ(w.messages.back(), w.mainText(97));
    EXPECT_TRUE(w.dir.read("Setting.BIN.BIN").starts_with("[K5000]\n"));

    field(8403)->setText("12");
    SimulatorWindow::Click(*dialog, 1434);
    EXPECT_EQ(field(8403)->text(), "33");
    EXPECT_EQ(dialog->findChild<QStackedWidget*>()->currentIndex(), 0);

    w.dir.write("Setting.BIN.BIN", "Tolvan\n#1\n");
    field(8403)->setText("12");
    SimulatorWindow::Click(*dialog, 1434);
    EXPECT_EQ(w.messages.back(), w.mainText(102));
    EXPECT_EQ(field(8403)->text(), "12");
}

TEST(K5000WindowCancel, CancelInGermanStopsTheReadingAndSendStaysOff) {
    SimulatorWindow w{K5000()};
    w.context.state.Settings.Language = 1;
    ASSERT_EQ(mdb::OpenSettingsSession(w.context.bus, 1), 0);
    CSetting_K5000 dialog(w.context, nullptr);
    dialog.show();
    dialog.tickNow();                     // the identification
    SimulatorWindow::Click(dialog, 1694); // runs right after it
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !dialog.busBusy() && dialog.view().state == K5000Settings::State::Idle; }, 60000));
    ASSERT_EQ(w.messages.size(), 1U);
    EXPECT_TRUE(
        w.messages[0].startsWith(QString::fromUtf8("Lesen abgebrochen. Gelesen: Kennung. Nicht gelesen: "
                                                   "Tabellen 26, 30, 34")))
        << w.messages[0].toStdString();
    EXPECT_FALSE(FindByCtrlId<QPushButton>(&dialog, 1694)->isVisible());
    EXPECT_FALSE(FindByCtrlId<QPushButton>(&dialog, 1432)->isEnabled()) << "Send";
    EXPECT_TRUE(FindByCtrlId<QPushButton>(&dialog, 1431)->isEnabled()) << "Receive";
}

// After a reading that did not bring every table Send stays disabled, and the changer keeps what it
// held; after a whole reading (a coin in the middle may still give one) Send writes its own bytes.
TEST(K5000WindowReadFaults, SendOnlyAfterAWholeReading) {
    for (const tolvan::test::ReadFault& fault : tolvan::test::ReadFaults(10)) {
        SCOPED_TRACE(fault.name);
        SimulatorWindow w{K5000()};
        tolvan::test::ArmReadFault(w.tester, w.context.bus, fault);
        tolvan::test::FillStore(w.context.bus.store, 0x5A);
        ASSERT_EQ(mdb::OpenSettingsSession(w.context.bus, 1), 0);
        w.context.bus.keys = {"TLVN-V2030-K", "TLVN-K5000"};
        { // the window closes its session before the changer is read back
            CSetting_K5000 dialog(w.context, nullptr);
            dialog.show();
            const auto idle = [&] {
                return QTest::qWaitFor(
                    [&] { return !dialog.busBusy() && dialog.view().state == K5000Settings::State::Idle; },
                    60000);
            };
            ASSERT_TRUE(idle());
            auto* send = FindByCtrlId<QPushButton>(&dialog, 1432);
            EXPECT_EQ(send->isEnabled(), dialog.view().complete);
            if (fault.kind != tolvan::test::ReadFault::Kind::CoinEvent) {
                EXPECT_FALSE(send->isEnabled());
            }
            EXPECT_TRUE(FindByCtrlId<QPushButton>(&dialog, 1431)->isEnabled()) << "Receive tries again";
            const bool mayWrite = send->isEnabled();
            SimulatorWindow::Click(dialog, 1432);
            ASSERT_TRUE(idle());
            if (!mayWrite) {
                for (const int code : {0x39, 0x3C, 0x42, 0x30, 0x3F, 0x3B}) {
                    EXPECT_EQ(w.tester.ledger().tablesWritten(code), 0) << "table code " << code;
                }
            }
        }

        tolvan::test::DisarmReadFault(w.tester, w.context.bus);
        K5000Settings back{[](int) { return std::string(); }};
        back.tick(w.context.bus);
        ASSERT_TRUE(back.view().complete);
        EXPECT_EQ(back.view().form.prices[0], "0.50") << "the changer keeps its settings";
        EXPECT_EQ(back.view().form.tubes[3].maxNumber, "60");
        EXPECT_EQ(back.view().form.happyHourFrom, "14:00");
    }
}

} // namespace
} // namespace tolvan::service::ui
