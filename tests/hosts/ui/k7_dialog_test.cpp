// The K7 simulator window and its sub-dialogs offscreen, driven by control id.
#include "app/tool_commands.h"
#include "hosts/ui/c_blockumschalten.h"
#include "hosts/ui/c_optional.h"
#include "hosts/ui/c_simulator_k7.h"
#include "hosts/ui/host_tools.h"
#include "kit/ui/ctrl_id.h"
#include "kit/ui/tool_registry.h"
#include "mdb/sessions.h"
#include "tests/simulators/ui/simulator_window.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

namespace tolvan::simulators::ui {
namespace {

using app::ui::FindByCtrlId;
using test::SimulatorWindow;

// Drives the K7 simulator window and its two sub-dialogs against an emulated device that H75()
// configures. K7Window puts K7Text.DEF into the fixture's directory first, and the tests look up
// expected labels by index in what LoadK7Texts returns instead of repeating the wording. In the
// main test a session is opened on the bus, its result goes to the dialog, and with automatic
// ticks off the test decides when the next poll happens. The launcher test goes the other way,
// through the tool registry and without a K7 session.
sim::SimConfig H75() {
    sim::SimConfig config = sim::SimConfig::Default();
    config.k7 = sim::K7Settings{};
    config.k7->model = "H-75.73";
    config.k7->block = {0x54, 0x32, 0x13, 0x03, 0x54, 0x32, 0x01, 0x00};
    return config;
}

struct K7Window : SimulatorWindow {
    K7Window() : SimulatorWindow(H75()) {
        // Read and written as raw bytes, so line ends and characters outside ASCII reach the copy
        // unchanged.
        std::ifstream file(std::string(TOLVAN_TEST_SOURCE_DIR) + "/resources/Textfiles/K7Text.DEF",
                           std::ios::binary);
        std::stringstream all;
        all << file.rdbuf();
        dir.write("Textfiles/K7Text.DEF", all.str());
    }
};

bool Checked(const QWidget& dialog, int id) {
    return FindByCtrlId<QCheckBox>(&dialog, id)->isChecked();
}

TEST(K7Dialog, CoinsAndSortingPathsByControlId) {
    K7Window w;
    const int opened = mdb::OpenK7Session(w.context.bus, 1);
    ASSERT_EQ(opened, 0);
    CSimulatorK7 dialog(w.context, opened, nullptr);
    // With the timer off, the injected coin below is fetched by the one Tick that follows it,
    // which makes the log lines predictable.
    dialog.setAutomaticTicks(false);
    dialog.show();
    SimulatorWindow::Wait(dialog);
    const std::vector<std::string> texts = LoadK7Texts(w.context.state);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("   ") + QString::fromStdString(texts[76]));
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 1723), "0.50") << "coin type 3";
    // 54: coin type 0 on ML and R, coin type 1 on ML.
    EXPECT_FALSE(Checked(dialog, 1067));
    // The four boxes of a coin type stand for the bits of its half byte, highest first. For coin
    // type 0 the 5 is 0101, so 1808 and 1074 are ticked while 1067 and 1809 are not; for coin type
    // 1 the 4 is 0100, which ticks just its second box.
    EXPECT_TRUE(Checked(dialog, 1808));
    EXPECT_FALSE(Checked(dialog, 1809));
    EXPECT_TRUE(Checked(dialog, 1074));
    EXPECT_TRUE(Checked(dialog, K7PathIds(1)[1]));
    EXPECT_TRUE(FindByCtrlId<QCheckBox>(&dialog, 1808)->isVisible()) << "the H-75 family shows check boxes";
    EXPECT_FALSE(FindByCtrlId<QPushButton>(&dialog, 2127)->isVisible()) << "no Test for customers";

    ASSERT_EQ(w.tester.execute("event k7 83 6c"), "ok");
    SimulatorWindow::Tick(dialog);
    // The credit rises by the value of coin type 3, the 0.50 already read from field 1723.
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 1789), "0.50");
    const auto* answers = FindByCtrlId<QListWidget>(&dialog, 1119);
    EXPECT_EQ(answers->item(0)->text(), QString::fromStdString(texts[63])) << "sorted to path L";
    EXPECT_EQ(answers->item(1)->text(), QStringLiteral("Coin 3 ") + QString::fromStdString(texts[68]));
    EXPECT_TRUE(FindByCtrlId<QLabel>(&dialog, 1073)->isVisible());

    // Two separate resets: 1012 sets the credit back to 0.00, and 1011 empties the log list.
    SimulatorWindow::Click(dialog, 1012);
    EXPECT_EQ(SimulatorWindow::Edit(dialog, 1789), "0.00");
    SimulatorWindow::Click(dialog, 1011);
    EXPECT_EQ(answers->count(), 0);
}

// The launcher key opens the window without a session: after a changer's session it shows nothing
// of the changer and logs no start-up that did not happen.
TEST(K7Dialog, TheLauncherKeyOpensItWithoutTakingTheChangerForAK7) {
    SimulatorWindow w(sim::SimConfig::Default());
    ASSERT_EQ(mdb::OpenChangerSession(w.context.bus, 1), 0);
    // Makes sure the changer's session left a model name behind; otherwise the empty field
    // expected below would prove nothing.
    ASSERT_FALSE(w.context.bus.changer.ChangerModel.empty());
    app::ui::ToolRegistry tools;
    hosts::ui::HostTools().registerTools(tools, w.context);
    const app::ui::ToolEntry* entry = tools.find(app::Tool::K7Simulator);
    ASSERT_NE(entry, nullptr);
    const auto request = app::ToolForPendingCode(9);
    ASSERT_TRUE(request && !request->adapterCommand);
    // A starting value other than empty, so that an empty model at the end shows that the callback
    // really read the field.
    QString model = QStringLiteral("unseen");
    QString logged;
    // Queued before open(), because the dialog is modal and open() returns only once it is closed.
    // The timer fires inside the dialog's own event loop, reads the fields and rejects it, which
    // lets the test go on.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CSimulatorK7*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        SimulatorWindow::Wait(*dialog);
        model = SimulatorWindow::Edit(*dialog, 1782);
        logged = FindByCtrlId<QListWidget>(dialog, 1119)->item(0)->text();
        dialog->reject();
    });
    entry->open(nullptr, *request, 0);
    EXPECT_EQ(model.toStdString(), "");
    EXPECT_EQ(logged.toStdString(), "ERROR");
}

TEST(K7Dialog, OptionalFeaturesAndBlockSwitchingShowWhatTheyAreGiven) {
    K7Window w;
    const std::vector<std::string> texts = LoadK7Texts(w.context.state);
    COptional tubes("31000A0500 h", 1, texts, nullptr);
    // The first two digits of the string fill field 1758; the later ones select the radio buttons.
    EXPECT_EQ(FindByCtrlId<QLineEdit>(&tubes, 1758)->text(), "31");
    EXPECT_TRUE(FindByCtrlId<QRadioButton>(&tubes, 2087)->isChecked());
    EXPECT_FALSE(FindByCtrlId<QRadioButton>(&tubes, 2088)->isChecked());
    EXPECT_TRUE(FindByCtrlId<QRadioButton>(&tubes, 2099)->isChecked());
    COptional chuteOnly("31", 2, texts, nullptr);
    EXPECT_EQ(FindByCtrlId<QRadioButton>(&chuteOnly, 2087), nullptr) << "mode 2 has no tube-full lights";
    EXPECT_FALSE(FindByCtrlId<QRadioButton>(&chuteOnly, 2097)->isChecked()) << "digits it lacks are 0";

    CBlockumschalten changing(1, texts, nullptr);
    for (int i = 0; i < 13; ++i) {
        changing.step();
    }
    // The qualified call reads Qt's dialog code, which stays 0 while the dialog runs. The class
    // has its own result() that hides it and reports the outcome of the switch, so the two have to
    // be checked apart.
    EXPECT_EQ(changing.QDialog::result(), 0) << "still changing over after 13 steps";
    changing.step();
    EXPECT_EQ(changing.QDialog::result(), QDialog::Accepted);
    EXPECT_EQ(changing.result(), 1);
    EXPECT_EQ(changing.findChild<QProgressBar*>()->value(), 70);

    // With 100 in place of 1 the first step already ends the dialog, where the accepted switch
    // above took 14.
    CBlockumschalten refused(100, texts, nullptr);
    refused.step();
    EXPECT_EQ(refused.QDialog::result(), QDialog::Accepted) << "a refused switch ends at once";
}

} // namespace
} // namespace tolvan::simulators::ui
