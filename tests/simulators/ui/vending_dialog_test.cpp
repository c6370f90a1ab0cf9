// The vending machine window offscreen, driven by control id; its display is read back dot by dot.
#include "kit/ui/ctrl_id.h"
#include "mdb/sessions.h"
#include "simulators/ui/c_vending.h"
#include "simulators/ui/lcd_panel.h"
#include "tests/simulators/ui/simulator_window.h"

#include <cmath>
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace tolvan::simulators::ui {
namespace {

using app::ui::FindByCtrlId;
using test::SimulatorWindow;

struct VendingWindow : SimulatorWindow {
    explicit VendingWindow(int language = 0, int simulator = 0) {
        context.state.Settings.Price1 = "1.30";
        context.state.Settings.Price2 = "0.80";
        context.state.Settings.Price3 = "2.00";
        context.state.Settings.Language = language;
        context.state.Settings.Simulator = simulator;
        context.bus.settings = app::VmcSettingsOf(context.state.Settings);
    }
    // Both lines as the panel painted them.
    static std::pair<std::string, std::string> Lines(CVending& dialog) {
        const QImage image = dialog.display().grab().toImage();
        return {LCDPanel::RenderedLine(image, 0), LCDPanel::RenderedLine(image, 1)};
    }
    // Ticks until the display shows line2 (one message cycle at most).
    static bool ShowsSoon(CVending& dialog, const std::string& line2) {
        for (int i = 0; i < 24 * 8; ++i) {
            if (Lines(dialog).second == line2) {
                return true;
            }
            Tick(dialog);
        }
        return false;
    }
};

TEST(VendingDialog, CoinsBuyProductOneAndTheDisplayShowsIt) {
    VendingWindow w;
    const int opened = mdb::OpenChangerSession(w.context.bus, 1);
    ASSERT_EQ(opened, 0);
    CVending dialog(w.context, opened, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    SimulatorWindow::Wait(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("   ") + w.mainText(375));
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 1137), "1.30");
    EXPECT_EQ(FindByCtrlId<QPushButton>(&dialog, 1131)->text(), w.mainText(376));
    EXPECT_TRUE(FindByCtrlId<QLabel>(&dialog, 1013)->isVisible()) << "the English price label";
    EXPECT_EQ(FindByCtrlId<QLabel>(&dialog, 1591), nullptr);
    EXPECT_FALSE(FindByCtrlId<QGroupBox>(&dialog, 1166)->isVisible()) << "no battery mode";

    SimulatorWindow::Tick(dialog);
    EXPECT_EQ(VendingWindow::Lines(dialog),
              std::make_pair(std::string("    PC Simulator    "), std::string("      Vending       ")));
    EXPECT_TRUE(FindByCtrlId<QLabel>(&dialog, 1156)->isVisible()) << "the changer answered";

    ASSERT_EQ(w.tester.execute("coin 4"), "ok");
    ASSERT_EQ(w.tester.execute("coin 4"), "ok");
    EXPECT_TRUE(VendingWindow::ShowsSoon(dialog, "       2.00         "));
    SimulatorWindow::Click(dialog, 1131);
    EXPECT_EQ(w.tester.ledger().coins(3).paid, 1);
    EXPECT_EQ(w.tester.ledger().coins(2).paid, 1);
    EXPECT_TRUE(VendingWindow::ShowsSoon(dialog, "     selected       "));
    EXPECT_TRUE(FindByCtrlId<QLabel>(&dialog, 1140)->isVisible()) << "product 1 in the tray";
}

TEST(VendingDialog, GermanDarkDisplay) {
    VendingWindow w(1, 1);
    const int opened = mdb::OpenChangerSession(w.context.bus, 1);
    CVending dialog(w.context, opened, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    SimulatorWindow::Wait(dialog);
    SimulatorWindow::Tick(dialog);
    const QImage image = dialog.display().grab().toImage();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::black)) << "the dark display";
    EXPECT_EQ(VendingWindow::Lines(dialog).second, "  Verkaufsautomat   ");
    EXPECT_TRUE(FindByCtrlId<QLabel>(&dialog, 1591)->isVisible()) << "the German price label";
    EXPECT_TRUE(VendingWindow::ShowsSoon(dialog, "    angeschlossen   "));
    EXPECT_EQ(VendingWindow::Lines(dialog).first, "    Geldwechsler    ");
}

TEST(VendingDialog, PicturesFollowTheReferenceLabelsAndSleepStopsTheMachine) {
    VendingWindow w;
    w.context.state.Settings.BattMode = 1;
    const int opened = mdb::OpenChangerSession(w.context.bus, 1);
    CVending dialog(w.context, opened, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    SimulatorWindow::Wait(dialog);

    // The scale is the hidden labels' distance over their design distance of 638 by 333.
    auto* first = FindByCtrlId<QLabel>(&dialog, 2180);
    auto* second = FindByCtrlId<QLabel>(&dialog, 2181);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isHidden() && second->isHidden());
    const double sx = (second->x() - first->x()) / 638.0;
    const double sy = (second->y() - first->y()) / 333.0;
    EXPECT_DOUBLE_EQ(dialog.scale().x, sx);
    EXPECT_DOUBLE_EQ(dialog.scale().y, sy);
    const auto scaled = [&](int width, int height) {
        return QSize(static_cast<int>(std::lround(width * sx)), static_cast<int>(std::lround(height * sy)));
    };
    const auto origin = scaled(52, 89);
    EXPECT_EQ(dialog.display().pos(), QPoint(origin.width(), origin.height()));
    EXPECT_EQ(dialog.display().size(), QSize(326, 75)) << "the display keeps its design size";
    for (const auto& [id, design] : std::vector<std::pair<int, QSize>>{
             {1650, {64, 64}}, {1156, {48, 48}}, {1157, {36, 36}}, {1140, {36, 36}}, {1013, {70, 24}}}) {
        EXPECT_EQ(FindByCtrlId<QLabel>(&dialog, id)->size(), scaled(design.width(), design.height())) << id;
    }

    // Asleep, no device is polled: the coin waits in the changer until Active is checked again.
    auto* battery = FindByCtrlId<QGroupBox>(&dialog, 1166);
    auto* active = FindByCtrlId<QRadioButton>(&dialog, 4200);
    auto* sleep = FindByCtrlId<QRadioButton>(&dialog, 4201);
    ASSERT_TRUE(battery && active && sleep);
    EXPECT_TRUE(battery->isVisible());
    EXPECT_TRUE(active->isChecked());
    sleep->click();
    ASSERT_EQ(w.tester.execute("coin 4"), "ok");
    for (int i = 0; i < 32; ++i) {
        SimulatorWindow::Tick(dialog);
    }
    EXPECT_NEAR(w.context.bus.changer.VmcCredit, 0.0, 1e-9);
    EXPECT_EQ(VendingWindow::Lines(dialog).second, std::string(20, ' ')) << "the display stands still";
    SimulatorWindow::Click(dialog, 2109);
    active->click();
    EXPECT_TRUE(VendingWindow::ShowsSoon(dialog, "       1.00         "));
}

} // namespace
} // namespace tolvan::simulators::ui
