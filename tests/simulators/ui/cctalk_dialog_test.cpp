// The ccTalk simulator window offscreen, driven by control id, against the in-process virtual
// Tester's ccTalk validator.
#include "app/ui/kit/ctrl_id.h"
#include "simulators/ui/c_cctalk.h"
#include "tests/simulators/ui/simulator_window.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>

namespace tolvan::simulators::ui {
namespace {

using app::ui::FindByCtrlId;
using test::SimulatorWindow;

struct CcTalkWindow : SimulatorWindow {
    CcTalkWindow() {
        std::ifstream file(std::string(TOLVAN_TEST_SOURCE_DIR) + "/resources/Textfiles/CCTalkText.DEF",
                           std::ios::binary);
        std::stringstream all;
        all << file.rdbuf();
        dir.write("Textfiles/CCTalkText.DEF", all.str());
    }
};

TEST(CcTalkDialog, StartUpCoinsAndCreditByControlId) {
    CcTalkWindow w;
    CCCTalk dialog(w.context, nullptr);
    dialog.setAutomaticTicks(false);
    dialog.show();
    SimulatorWindow::Tick(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("   ccTalk Coin Validator Simulator"));
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 1781), "TLV");
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 1283), "12345");
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 5000 + 6 * 5), "EU200A") << "coin 6";
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 5001), "enabled");
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 5002 + 6 * 2), "2") << "coin 3's sorter path";
    EXPECT_TRUE(FindByCtrlId<QRadioButton>(&dialog, 2027)->isChecked());
    EXPECT_FALSE(FindByCtrlId<QCheckBox>(&dialog, 1084)->isChecked());

    ASSERT_EQ(w.tester.execute("cctalk coin 3"), "ok");
    SimulatorWindow::Tick(dialog);
    auto* answers = FindByCtrlId<QListWidget>(&dialog, 1766);
    ASSERT_GT(answers->count(), 0);
    EXPECT_EQ(answers->item(0)->text(), "Coin 3 to Sorter Path 2");
    EXPECT_EQ(dialog.shown().credited, w.tester.ledger().ccTalkAccepted());

    SimulatorWindow::Click(dialog, 1011);
    EXPECT_EQ(answers->count(), 0);
}

} // namespace
} // namespace tolvan::simulators::ui
