// The main window on the offscreen platform: menus in both languages, check marks, settings
// toggles, the keyboard launcher with its timer, the first tick and the adapter command's steps.
#include "app/command_ids.h"
#include "app/ui/c_child_view.h"
#include "app/ui/c_main_frame.h"
#include "tests/app/ui/gui_fixture.h"

#include <atomic>
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace tolvan::app::ui::test {
namespace {

QString Title(const CMainFrame& frame, int position) {
    return frame.popup(position)->title();
}

TEST(MainFrame, TellsASettingsProblemOnceWithThePath) {
    GuiFixture fixture(SettingsWith("Price2", ""));
    CMainFrame frame(fixture.context);
    const QString path = QString::fromStdString((fixture.dir.path() / "Textfiles" / "Booter.DEF").string());
    EXPECT_EQ(frame.messagePane(), "The settings file " + path +
                                       " is incomplete: it lacks Price2 (those keep their built-in values).");
    frame.popup(0)->aboutToHide();
    EXPECT_EQ(frame.messagePane(), fixture.mainText(23)) << "then the idle text as usual";
}

TEST(MainFrame, MenusSwitchToGermanAndBack) {
    GuiFixture fixture;
    CMainFrame frame(fixture.context);
    EXPECT_EQ(Title(frame, 0), "&File");
    EXPECT_EQ(frame.action(cmd::kChangerSimulator)->text(), "Simulator &changer");
    EXPECT_TRUE(frame.action(cmd::kEnglish)->isChecked());

    frame.action(cmd::kGerman)->trigger();
    EXPECT_EQ(Title(frame, 0), "Date&i");
    EXPECT_EQ(Title(frame, 7), "&Einstellungen");
    EXPECT_EQ(Title(frame, 8), "Schni&ttstelle");
    EXPECT_EQ(Title(frame, 9), "Sp&rache");
    EXPECT_EQ(Title(frame, 10), "&Ansicht");
    EXPECT_EQ(Title(frame, 11), "&Hilfe");
    EXPECT_EQ(frame.action(cmd::kExit)->text(), "&Beenden");
    EXPECT_EQ(frame.action(cmd::kMonitorLongTerm)->text(), "&Langzeitaufnahme");
    EXPECT_EQ(frame.action(cmd::kPayoutDispense)->text(), "&Dispense"); // the same in German
    EXPECT_TRUE(frame.action(cmd::kGerman)->isChecked());
    EXPECT_FALSE(frame.action(cmd::kEnglish)->isChecked());
    EXPECT_NE(fixture.settingsFile().find("Sprache=1"), std::string::npos);
    EXPECT_EQ(frame.messagePane(), fixture.mainText(23)); // the idle text, now in German
    const QString germanIdle = frame.messagePane();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Ja") << "Qt's own buttons too";

    frame.action(cmd::kGerman)->trigger(); // already German: nothing happens
    EXPECT_TRUE(frame.action(cmd::kGerman)->isChecked());

    frame.action(cmd::kEnglish)->trigger();
    EXPECT_EQ(Title(frame, 0), "&File");
    EXPECT_EQ(frame.action(cmd::kExit)->text(), "E&xit");
    EXPECT_NE(fixture.settingsFile().find("Sprache=0"), std::string::npos);
    EXPECT_NE(frame.messagePane(), germanIdle);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Yes");
    EXPECT_TRUE(fixture.messages.empty());
}

TEST(MainFrame, CheckMarksFollowTheTogglesAndTheHintsShow) {
    GuiFixture fixture(SettingsWith("Simulator", "Simulator=1"));
    CMainFrame frame(fixture.context);
    EXPECT_TRUE(frame.action(cmd::kDisplayDark)->isChecked());
    EXPECT_TRUE(frame.action(cmd::kPayoutDispense)->isChecked());
    EXPECT_TRUE(frame.action(cmd::kMonitorIntermediate)->isChecked());
    EXPECT_TRUE(frame.action(cmd::kCom1)->isChecked());
    EXPECT_FALSE(frame.action(cmd::kComx)->isEnabled());
    // Tools whose dialogs are not in the program yet stay disabled.
    EXPECT_FALSE(frame.action(cmd::kChangerSimulator)->isEnabled());
    EXPECT_TRUE(frame.action(cmd::kSearchDevice)->isEnabled());

    frame.action(cmd::kDisplayLight)->trigger();
    frame.action(cmd::kPayoutAlternative)->trigger();
    frame.action(cmd::kBatteryOn)->trigger();
    frame.action(cmd::kCom3)->trigger();
    EXPECT_TRUE(frame.action(cmd::kDisplayLight)->isChecked());
    EXPECT_FALSE(frame.action(cmd::kDisplayDark)->isChecked());
    EXPECT_TRUE(frame.action(cmd::kPayoutAlternative)->isChecked());
    EXPECT_TRUE(frame.action(cmd::kBatteryOn)->isChecked());
    EXPECT_TRUE(frame.action(cmd::kCom3)->isChecked());
    EXPECT_FALSE(frame.action(cmd::kCom1)->isChecked());
    const std::string saved = fixture.settingsFile();
    EXPECT_NE(saved.find("Simulator=2"), std::string::npos);
    EXPECT_NE(saved.find("BattMode=1"), std::string::npos);
    EXPECT_NE(saved.find("Comport=COM3"), std::string::npos);

    frame.action(cmd::kCom1)->hover();
    EXPECT_EQ(frame.messagePane(), fixture.mainText(114));

    frame.action(cmd::kStatusBar)->trigger();
    EXPECT_FALSE(frame.action(cmd::kStatusBar)->isChecked());
}

TEST(MainFrame, OnlyTogglesCarryACheckBoxAndTheWindowHasAUsableSize) {
    GuiFixture fixture;
    CMainFrame frame(fixture.context);
    for (const int id : {cmd::kCom1, cmd::kComx, cmd::kUsb, cmd::kEnglish, cmd::kDisplayLight,
                         cmd::kPayoutAlternative, cmd::kBatteryOff, cmd::kMonitorLongTerm, cmd::kStatusBar}) {
        EXPECT_TRUE(frame.action(id)->isCheckable()) << id;
    }
    for (const int id : {cmd::kChangerSimulator, cmd::kMdbMonitor, cmd::kPrices, cmd::kTokens,
                         cmd::kSearchDevice, cmd::kAbout, cmd::kExit}) {
        EXPECT_FALSE(frame.action(id)->isCheckable()) << id;
    }
    frame.show(); // offscreen: no window manager maximizes it
    EXPECT_GE(frame.width(), 640);
    EXPECT_GE(frame.height(), 480);
}

TEST(MainFrame, UsbChoiceSwitchesContinuousMonitorToIntermediateStorage) {
    GuiFixture fixture(SettingsWith("Monitor", "Monitor=0"));
    CMainFrame frame(fixture.context);
    EXPECT_TRUE(frame.action(cmd::kMonitorContinuous)->isChecked());
    frame.action(cmd::kUsb)->trigger();
    EXPECT_TRUE(frame.action(cmd::kUsb)->isChecked());
    EXPECT_TRUE(frame.action(cmd::kMonitorIntermediate)->isChecked());
    EXPECT_NE(fixture.settingsFile().find("Comport=USB1"), std::string::npos);
}

TEST(MainFrame, KeyboardLauncherOpensThroughTheTimerAndLocksTheProductionKeys) {
    GuiFixture fixture(SettingsWith("Version", "Version=development"));
    CMainFrame frame(fixture.context);
    std::vector<Tool> opened;
    for (const Tool tool : {Tool::IrdaTest, Tool::Monitor}) {
        frame.tools().add(tool, ToolEntry{[&opened](QWidget*, const ToolRequest& request, int) {
                                              opened.push_back(request.tool);
                                          },
                                          {}});
    }
    ASSERT_EQ(fixture.context.state.ProgramMode, 1);
    QTest::keyClick(frame.view(), 'i');
    EXPECT_EQ(fixture.context.state.PendingDialog, 0); // development is below production
    QTest::keyClick(frame.view(), 'q');
    EXPECT_EQ(fixture.context.state.PendingDialog, 0);

    fixture.context.state.ProgramMode = 2;
    QTest::keyClick(frame.view(), 'i');
    EXPECT_EQ(fixture.context.state.PendingDialog, 10);
    frame.show();
    frame.activateWindow();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&frame, &activate);
    EXPECT_TRUE(frame.timerRunning());
    frame.tick();
    EXPECT_EQ(opened, std::vector<Tool>{Tool::IrdaTest});
    EXPECT_EQ(fixture.context.state.PendingDialog, 0);
    EXPECT_FALSE(frame.timerRunning()); // stopped while the requested dialog runs

    QTest::keyClick(frame.view(), 'm');
    frame.tick();
    EXPECT_EQ(opened.back(), Tool::Monitor);
}

TEST(MainFrame, KeyboardLauncherRefusesAKeyWithoutItsToolAndKeepsRunning) {
    GuiFixture fixture;
    CMainFrame frame(fixture.context);
    std::vector<Tool> opened;
    frame.tools().add(Tool::Monitor, ToolEntry{[&opened](QWidget*, const ToolRequest& request, int) {
                                                   opened.push_back(request.tool);
                                               },
                                               {}});
    frame.show();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&frame, &activate);
    frame.tick(); // the first tick's checks
    ASSERT_TRUE(frame.timerRunning());
    QTest::keyClick(frame.view(), 'c'); // no changer simulator in this program
    EXPECT_EQ(fixture.context.state.PendingDialog, 0);
    frame.tick();
    EXPECT_TRUE(frame.timerRunning());
    QTest::keyClick(frame.view(), 'm');
    frame.tick();
    EXPECT_EQ(opened, std::vector<Tool>{Tool::Monitor});
}

TEST(MainFrame, FirstTickReportsAMissingSettingsFile) {
    GuiFixture fixture("");
    ASSERT_EQ(fixture.context.state.ConfigState, kConfigFileMissing);
    CMainFrame frame(fixture.context);
    frame.tick();
    ASSERT_EQ(fixture.messages.size(), 1U);
    EXPECT_EQ(fixture.messages[0], fixture.mainText(107));
    frame.tick();
    EXPECT_EQ(fixture.messages.size(), 1U);
}

TEST(MainFrame, IncompleteSettingsReloadOnTheFirstClickAndTheSecondStartsTheSession) {
    GuiFixture fixture(SettingsWith("Price2", ""));
    ASSERT_EQ(fixture.context.state.ConfigState, kConfigIncomplete);
    CMainFrame frame(fixture.context);
    std::atomic<int> sessions{0};
    std::vector<int> opened;
    frame.tools().add(
        Tool::ChangerSimulator,
        ToolEntry{[&opened](QWidget*, const ToolRequest&, int result) { opened.push_back(result); },
                  [&sessions](mdb::Bus&, int) {
                      ++sessions;
                      return 3001; // the changer does not answer: the simulator opens anyway
                  }});
    frame.updateMenuStates();
    ASSERT_TRUE(frame.action(cmd::kChangerSimulator)->isEnabled());
    fixture.dir.write("Textfiles/Booter.DEF", kSettings); // the settings are mended meanwhile

    frame.action(cmd::kChangerSimulator)->trigger();
    EXPECT_EQ(fixture.context.state.ConfigState, kConfigValid);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.busBusy(); }));
    QApplication::processEvents();
    EXPECT_EQ(sessions, 0);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(fixture.messages.empty());

    frame.action(cmd::kChangerSimulator)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }));
    EXPECT_EQ(sessions, 1);
    EXPECT_EQ(opened, std::vector<int>{3001});
    EXPECT_TRUE(frame.isEnabled());
}

TEST(MainFrame, MissingAdapterIsReportedAndNoDialogOpens) {
    GuiFixture fixture;
    CMainFrame frame(fixture.context);
    bool opened = false;
    frame.tools().add(Tool::BillValidatorSimulator,
                      ToolEntry{[&opened](QWidget*, const ToolRequest&, int) { opened = true; },
                                [](mdb::Bus&, int) { return 2001; }});
    frame.runCommand(cmd::kBillValidatorSimulator);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fixture.messages.empty(); }));
    EXPECT_EQ(fixture.messages[0], fixture.mainText(113));
    EXPECT_FALSE(opened);
}

} // namespace
} // namespace tolvan::app::ui::test
