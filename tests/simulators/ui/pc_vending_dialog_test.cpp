// The payment library test panel offscreen with the stand-in library, driven by control id.
#include "kit/ui/ctrl_id.h"
#include "simulators/ui/c_pc_vending.h"
#include "tests/app/ui/gui_fixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace tolvan::simulators::ui {
namespace {

using app::ui::FindByCtrlId;

void Wait(const CPC_Vending& panel) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.busBusy(); }));
}
void Click(CPC_Vending& panel, int id) {
    auto* b = FindByCtrlId<QPushButton>(&panel, id);
    ASSERT_NE(b, nullptr) << id;
    ASSERT_TRUE(b->isEnabled()) << id;
    QTest::mouseClick(b, Qt::LeftButton);
    Wait(panel);
}

TEST(PaymentPanel, AutomaticRunCreditAndAPriceByControlId) {
    app::ui::test::GuiFixture f; // Price1 = 1.00
    CPC_Vending panel(f.context, PAYVORO_STANDIN, nullptr);
    panel.setAutomaticTicks(false);
    panel.show();
    EXPECT_EQ(panel.windowTitle(), "ZEK Payvoro");
    EXPECT_FALSE(FindByCtrlId<QPushButton>(&panel, 1654)->isEnabled()) << "Start waits for Open";
    EXPECT_FALSE(FindByCtrlId<QLineEdit>(&panel, 2312)->isEnabled());

    Click(panel, 2323);
    auto* calls = FindByCtrlId<QListWidget>(&panel, 2218);
    auto* messages = FindByCtrlId<QListWidget>(&panel, 2220);
    EXPECT_EQ(calls->item(0)->text(), "SetPV(0,0,0,0) = 0");
    EXPECT_TRUE(FindByCtrlId<QLineEdit>(&panel, 2224)->isVisible());
    EXPECT_EQ(FindByCtrlId<QLineEdit>(&panel, 2224)->text(), "0.05");
    EXPECT_FALSE(FindByCtrlId<QCheckBox>(&panel, 2295)->isChecked()) << "the token is disabled";
    EXPECT_FALSE(FindByCtrlId<QLineEdit>(&panel, 2261)->isVisible()) << "row 5 is not a money type";
    EXPECT_TRUE(FindByCtrlId<QPushButton>(&panel, 1653)->isEnabled());

    Click(panel, 1653); // stop: every report of the run is in
    panel.tickNow();
    Wait(panel);
    EXPECT_EQ(calls->count(), messages->count()) << "the lists move in step";
    EXPECT_EQ(messages->item(0)->text(), "M(18,500)-Bill in 5.00");
    EXPECT_EQ(FindByCtrlId<QLineEdit>(&panel, 2309)->text(), "5.50");

    Click(panel, 1013);
    EXPECT_EQ(calls->item(0)->text(), "SetPV(1,0,450,0) = Paid 4.50");
    panel.tickNow();
    Wait(panel);
    EXPECT_EQ(FindByCtrlId<QLineEdit>(&panel, 2309)->text(), "0.00");
}

} // namespace
} // namespace tolvan::simulators::ui
