// The changer simulator window offscreen, driven by control id, with the virtual Tester in the
// same process on virtual time.
#include "app/command_ids.h"
#include "app/ui/c_main_frame.h"
#include "app/vmc_settings_of.h"
#include "kit/ui/ctrl_id.h"
#include "link/lost_answers.h"
#include "mdb/sessions.h"
#include "simulators/ui/c_cointype.h"
#include "simulators/ui/c_dispense.h"
#include "simulators/ui/c_expansion.h"
#include "simulators/ui/c_simulator_changer.h"
#include "simulators/ui/register_changer_simulator.h"
#include "tests/simulators/ui/simulator_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace tolvan::simulators::ui {
namespace {

using app::ui::FindByCtrlId;

using ChangerWindow = test::SimulatorWindow;

TEST(ChangerDialog, CoinsAndAVendByControlId) {
    ChangerWindow w;
    const int opened = mdb::OpenChangerSession(w.context.bus, 1);
    ASSERT_EQ(opened, 0);
    CSimulatorChanger dialog(w.context, opened, nullptr, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    ChangerWindow::Wait(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("   ") + w.mainText(296));
    EXPECT_EQ(ChangerWindow::Edit(dialog, 1036), "1978");
    EXPECT_EQ(ChangerWindow::Edit(dialog, 1014), "1.00");
    EXPECT_EQ(ChangerWindow::Edit(dialog, 1048), "20") << "coins in the first tube";
    EXPECT_TRUE(FindByCtrlId<QLabel>(&dialog, 1053)->isVisible()) << "the bus animation runs";
    EXPECT_FALSE(FindByCtrlId<QLabel>(&dialog, 1054)->isVisible());

    ASSERT_EQ(w.tester.execute("coin 4"), "ok");
    ASSERT_EQ(w.tester.execute("coin 3"), "ok");
    ChangerWindow::Tick(dialog);
    EXPECT_EQ(ChangerWindow::Edit(dialog, 1002), "1.50");
    EXPECT_TRUE(FindByCtrlId<QLabel>(&dialog, 1076)->isVisible()) << "coin accepted picture";
    auto* commands = FindByCtrlId<QListWidget>(&dialog, 1071);
    auto* answers = FindByCtrlId<QListWidget>(&dialog, 1072);
    EXPECT_EQ(answers->item(0)->text(), w.mainText(314) + " 3 " + w.mainText(315));
    EXPECT_EQ(commands->count(), answers->count());
    answers->setCurrentRow(1);
    EXPECT_EQ(commands->currentRow(), 1) << "one selection in both logs";

    ChangerWindow::Click(dialog, 1013); // Price 1 = 1.00: 0.50 change
    EXPECT_EQ(ChangerWindow::Edit(dialog, 1002), "0.00");
    EXPECT_EQ(commands->item(0)->text(), w.mainText(287));
    EXPECT_NEAR(w.tester.ledger().coinsPaidValue(), 0.50, 1e-9) << w.tester.ledgerJson();

    auto* enter = new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::postEvent(&dialog, enter);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible()) << "Enter presses nothing";

    ChangerWindow::Click(dialog, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_FALSE(w.context.bus.link.link.connection) << "the port is closed when the window goes";
}

TEST(ChangerDialog, NewLogLinesKeepTheSelectionAndPicturesKeepTheirPlaces) {
    ChangerWindow w;
    const int opened = mdb::OpenChangerSession(w.context.bus, 1);
    CSimulatorChanger dialog(w.context, opened, nullptr, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    ChangerWindow::Wait(dialog);
    ASSERT_EQ(w.tester.execute("coin 3"), "ok");
    ChangerWindow::Tick(dialog);
    auto* commands = FindByCtrlId<QListWidget>(&dialog, 1071);
    auto* answers = FindByCtrlId<QListWidget>(&dialog, 1072);
    answers->setCurrentRow(0);
    QListWidgetItem* chosen = answers->currentItem();
    const QPoint coinPicture = FindByCtrlId<QLabel>(&dialog, 1076)->pos();

    ASSERT_EQ(w.tester.execute("coin 4"), "ok");
    for (int i = 0; i < 10; ++i) { // a whole animation cycle
        ChangerWindow::Tick(dialog);
        QApplication::processEvents();
        EXPECT_EQ(FindByCtrlId<QLabel>(&dialog, 1076)->pos(), coinPicture) << "tick " << i;
    }
    EXPECT_EQ(answers->currentItem(), chosen) << "the same line stays selected";
    EXPECT_EQ(answers->currentRow(), 1);
    EXPECT_EQ(commands->currentRow(), 1) << "one selection in both logs";
    EXPECT_EQ(answers->item(0)->text(), w.mainText(314) + " 4 " + w.mainText(315));
}

TEST(ChangerDialog, ProductionModeWithoutSensorsShowsNoSensorArea) {
    ChangerWindow w;
    w.context.state.ProgramMode = 2;
    const int opened = mdb::OpenChangerSession(w.context.bus, 1);
    CSimulatorChanger dialog(w.context, opened, nullptr, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    ChangerWindow::Wait(dialog);
    ASSERT_FALSE(dialog.shown().sensorEquipped);
    EXPECT_FALSE(FindByCtrlId<QWidget>(&dialog, 1164)->isVisible()) << "the sensor group";
    EXPECT_FALSE(FindByCtrlId<QWidget>(&dialog, 1210)->isVisible()) << "its Refresh button";
    EXPECT_TRUE(FindByCtrlId<QWidget>(&dialog, 1227)->isVisible()) << "the production functions stay";
    EXPECT_TRUE(FindByCtrlId<QWidget>(&dialog, 1241)->isVisible());
}

// An answer the Tester acknowledged but the program never read whole is a line in the log, in
// the trace's words, with an empty command beside it.
TEST(ChangerDialog, ALostAnswerIsLoggedWithItsBytes) {
    ChangerWindow w;
    const int opened = mdb::OpenChangerSession(w.context.bus, 1);
    CSimulatorChanger dialog(w.context, opened, nullptr, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    ChangerWindow::Wait(dialog);
    const std::array<std::uint8_t, 2> coin{0x52, 0x0A};
    link::ReportLostAnswer(w.context.bus.link, coin); // the link does this on the bus thread
    ChangerWindow::Tick(dialog);
    auto* commands = FindByCtrlId<QListWidget>(&dialog, 1071);
    auto* answers = FindByCtrlId<QListWidget>(&dialog, 1072);
    ASSERT_GT(answers->count(), 0);
    EXPECT_EQ(answers->item(0)->text().toStdString(),
              "lost answer(02): 52 0A (acknowledged by the Tester, never read whole)");
    EXPECT_EQ(commands->item(0)->text(), QString());
    EXPECT_EQ(commands->count(), answers->count());
    ChangerWindow::Tick(dialog);
    EXPECT_EQ(answers->findItems(QStringLiteral("lost answer(02)"), Qt::MatchStartsWith).size(), 1)
        << "logged once, and kept while the simulator polls";
}

TEST(ChangerDialog, ProductionSettingsOpenBetweenTicksAndStartTheCountsAgain) {
    sim::SimConfig config = sim::SimConfig::Default();
    config.changer->model = "KAP-TO V30";
    ChangerWindow w{config};
    w.context.state.ProgramMode = 2;
    service::ui::ProductionDesk production;
    production.records.goodsOutLoaded = true;
    w.context.bus.keys = {"TLVN-V2030-K", "TLVN-K5000"};
    const int opened = mdb::OpenChangerSession(w.context.bus, 1);
    CSimulatorChanger dialog(w.context, opened, &production, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    ChangerWindow::Wait(dialog);
    ASSERT_EQ(dialog.shown().changerModelCode, 5);
    const auto press = [&dialog](int id) {
        FindByCtrlId<QPushButton>(&dialog, id)->click(); // they share a stack with the sensor area
        ChangerWindow::Wait(dialog);
    };
    press(1228);
    ASSERT_EQ(ChangerWindow::Edit(dialog, 1241), "1");

    std::vector<int> modelCodes;
    production.openSettings = [&](QWidget* parent, int modelCode) {
        EXPECT_EQ(parent, &dialog);
        modelCodes.push_back(modelCode);
    };
    press(1227);
    EXPECT_EQ(modelCodes, std::vector<int>{5});
    EXPECT_EQ(ChangerWindow::Edit(dialog, 1241), "0");
    EXPECT_EQ(ChangerWindow::Edit(dialog, 1242), "0");
}

TEST(ChangerDialog, OpensFromTheMainWindowMenu) {
    ChangerWindow w;
    service::ui::ProductionDesk production;
    app::ui::CMainFrame frame(w.context);
    RegisterChangerSimulator(frame.tools(), w.context, production);
    frame.updateMenuStates();
    ASSERT_TRUE(frame.action(app::cmd::kChangerSimulator)->isEnabled());
    bool opened = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<CSimulatorChanger*>(QApplication::activeModalWidget());
        if (dialog != nullptr && !dialog->busBusy() && dialog->shown().running) {
            opened = true;
            FindByCtrlId<QPushButton>(dialog, 1)->click();
        }
    });
    closer.start(10);
    frame.runCommand(app::cmd::kChangerSimulator);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened && QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(w.messages.empty());
}

TEST(ChangerDialog, SubDialogsLeaveTheirChoices) {
    std::vector<std::string> texts(551);
    CCointype cointype("1500000000000000", texts, nullptr);
    auto* type13 = FindByCtrlId<QRadioButton>(&cointype, 1047);
    ASSERT_TRUE(type13->isChecked());
    EXPECT_FALSE(FindByCtrlId<QRadioButton>(&cointype, 1082)->isChecked());
    type13->click();
    cointype.accept();
    EXPECT_EQ(cointype.cointype(), "1300000000000000");

    CDispense dispense({2, 3, 5}, texts, nullptr);
    EXPECT_FALSE(FindByCtrlId<QRadioButton>(&dispense, 1091)->isEnabled());
    EXPECT_TRUE(FindByCtrlId<QRadioButton>(&dispense, 1093)->isChecked()) << "coin type 2 preselected";
    FindByCtrlId<QComboBox>(&dispense, 1113)->setCurrentIndex(4);
    dispense.accept();
    EXPECT_EQ(dispense.dispenseCoinType(), 2);
    EXPECT_EQ(dispense.dispenseCount(), 5);

    CDispense cancelled({2}, texts, nullptr);
    cancelled.reject();
    EXPECT_EQ(cancelled.dispenseCount(), 0);

    CExpansion forBills(false, 1, "1.20", texts, nullptr);
    auto* lines = FindByCtrlId<QComboBox>(&forBills, 1118);
    EXPECT_EQ(lines->count(), 7);
    EXPECT_EQ(lines->itemText(1), "Alternative Payout");
    lines->setCurrentIndex(1);
    forBills.accept();
    EXPECT_EQ(forBills.dialogResult(), 2);
    CExpansion forChanger(true, 0, "1.20", texts, nullptr);
    EXPECT_EQ(FindByCtrlId<QComboBox>(&forChanger, 1118)->count(), 3);
    FindByCtrlId<QComboBox>(&forChanger, 1118)->setCurrentIndex(2);
    EXPECT_FALSE(FindByCtrlId<QLineEdit>(&forChanger, 1757)->isHidden());
    forChanger.accept();
    EXPECT_EQ(forChanger.expansionValue(), "1.20");
}

} // namespace
} // namespace tolvan::simulators::ui
