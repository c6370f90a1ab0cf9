// The vending machine window offscreen, driven by control id; its display is read back dot by dot.
#include "app/ui/kit/ctrl_id.h"
#include "mdb/sessions.h"
#include "simulators/ui/c_vending.h"
#include "simulators/ui/lcd_panel.h"
#include "tests/simulators/ui/simulator_window.h"

#include <gtest/gtest.h>

#include <QLabel>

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

} // namespace
} // namespace tolvan::simulators::ui
