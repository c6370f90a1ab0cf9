// The bill validator simulator window offscreen, driven by control id.
#include "kit/ui/ctrl_id.h"
#include "mdb/sessions.h"
#include "simulators/ui/c_simulator_bv.h"
#include "tests/simulators/ui/simulator_window.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

namespace tolvan::simulators::ui {
namespace {

using app::ui::FindByCtrlId;
using test::SimulatorWindow;

TEST(BillValidatorDialog, BillsThroughEscrowByControlId) {
    SimulatorWindow w;
    const int opened = mdb::OpenBillValidatorSession(w.context.bus, 1);
    ASSERT_EQ(opened, 0);
    CSimulatorBV dialog(w.context, opened, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    SimulatorWindow::Wait(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("   ") + w.mainText(247));
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 1030), "1978");
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 1049), "10.00") << "the second bill slot";
    EXPECT_TRUE(FindByCtrlId<QLabel>(&dialog, 1053)->isVisible()) << "the bus animation runs";

    ASSERT_EQ(w.tester.execute("bill 1"), "ok");
    for (int i = 0; i < 3; ++i) {
        SimulatorWindow::Tick(dialog);
    }
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 1232), "10.00");
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 1035), "1");
    EXPECT_EQ(FindByCtrlId<QListWidget>(&dialog, 1119)->item(0)->text(), w.mainText(274) + " 1 stacked");

    // No: the next bill goes back.
    FindByCtrlId<QRadioButton>(&dialog, 1121)->click();
    SimulatorWindow::Wait(dialog);
    ASSERT_EQ(w.tester.execute("bill 2"), "ok");
    for (int i = 0; i < 3; ++i) {
        SimulatorWindow::Tick(dialog);
    }
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 1232), "10.00");
    EXPECT_EQ(w.tester.ledger().bills(2).returned, 1);

    SimulatorWindow::Click(dialog, 1012);
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 1035), "0");
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 1232), "0.00");
    SimulatorWindow::Click(dialog, 1009);
    EXPECT_EQ(FindByCtrlId<QListWidget>(&dialog, 1071)->item(0)->text(), "Stacker");
}

// The headings of the resource: "Bill validator" over the validator's data, "Bill counter" over
// the counter and its Clear button.
TEST(BillValidatorDialog, TheValidatorAndCounterGroupsCarryTheirHeadings) {
    SimulatorWindow w;
    CSimulatorBV dialog(w.context, 2001, nullptr);
    dialog.setAutomaticTicks(false);
    auto* validator = FindByCtrlId<QGroupBox>(&dialog, 1558);
    auto* counter = FindByCtrlId<QGroupBox>(&dialog, 1565);
    ASSERT_TRUE(validator != nullptr && counter != nullptr);
    EXPECT_EQ(validator->title(), w.mainText(249));
    EXPECT_EQ(counter->title(), w.mainText(254));
    EXPECT_TRUE(validator->isAncestorOf(FindByCtrlId<QWidget>(&dialog, 1030))) << "status";
    EXPECT_TRUE(validator->isAncestorOf(FindByCtrlId<QWidget>(&dialog, 1049))) << "bills";
    EXPECT_TRUE(counter->isAncestorOf(FindByCtrlId<QWidget>(&dialog, 1035)));
    EXPECT_TRUE(counter->isAncestorOf(FindByCtrlId<QWidget>(&dialog, 1012)));
}

} // namespace
} // namespace tolvan::simulators::ui
