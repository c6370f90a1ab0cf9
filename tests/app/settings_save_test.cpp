#include "app/language_switch.h"
#include "app/settings_file.h"
#include "settings_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::app {
namespace {

using test::SettingsFolder;

TEST(SaveSettings, RoundTripsAFileWithCommentsByteForByte) {
    const std::string original =
        "; Tolvan settings\r\n\r\n[Boot]\r\n; the port\r\nComport = COM2\r\nPrice1=1.00\r\n"
        "Price2=1.50\r\nPrice3=2.00\r\nCointype=1515151500000000\r\nSprache=0\r\n"
        "Version=development\r\nSimulator=2\r\nMonitor=\r\nBattMode=1\r\nMonrestart=0\r\n"
        "SimplexV=0\r\nTokenA=0.50\r\nTokenB=1.00\r\nTokenC=2.00\r\n\r\n[Other]\r\nx=y\r\n";
    const SettingsFolder folder(original);
    AppState state = folder.state();
    LoadSettings(state);
    ASSERT_EQ(SaveSettings(state), SaveResult::Saved);
    // Only "Comport = COM2" is rewritten in our form; every other byte stays.
    std::string expected = original;
    expected.replace(expected.find("Comport = COM2"), 14, "Comport=COM2");
    EXPECT_EQ(folder.file(), expected);
}

TEST(SaveSettings, WritesChangesAddsMissingKeysLeavesEmptyOnesAndNeverVersion) {
    const SettingsFolder folder("[Boot]\nComport=COM1\nMonitor=\nVersion=test\n");
    AppState state = folder.state();
    LoadSettings(state);
    state.Settings.Comport = "USB1";
    state.Settings.Monitor = 2;
    state.Settings.Price1 = "3.20";
    state.Settings.Language = 1;
    state.ProgramMode = kProgramModeCustomer;
    ASSERT_EQ(SaveSettings(state), SaveResult::Saved);
    EXPECT_EQ(folder.file(), "[Boot]\nComport=USB1\nMonitor=\nVersion=test\nPrice1=3.20\nPrice2=\nPrice3=\n"
                             "Cointype=\nSprache=1\nSimulator=0\nBattMode=0\nMonrestart=0\nSimplexV=0\n"
                             "TokenA=\nTokenB=\nTokenC=\n");
    AppState reloaded = folder.state();
    LoadSettings(reloaded);
    EXPECT_EQ(reloaded.InterfaceSelection, Interface::Usb);
    EXPECT_EQ(reloaded.ProgramMode, kProgramModeTest);
}

TEST(SaveSettings, TheLanguageOfOneRunIsNeverSavedUntilTheUserSwitches) {
    const SettingsFolder folder("[Boot]\nSprache=0\nMonitor=1\n");
    AppState state = folder.state();
    state.LanguageOverride = 1; // --language 1
    LoadSettings(state);
    EXPECT_EQ(state.Settings.Language, 1);
    state.Settings.Monitor = 2; // a later change saves the settings
    ASSERT_EQ(SaveSettings(state), SaveResult::Saved);
    EXPECT_NE(folder.file().find("Sprache=0\n"), std::string::npos) << folder.file();
    EXPECT_NE(folder.file().find("Monitor=2\n"), std::string::npos);

    ASSERT_EQ(SwitchLanguage(state, 0), SaveResult::Saved);
    ASSERT_EQ(SwitchLanguage(state, 1), SaveResult::Saved);
    EXPECT_NE(folder.file().find("Sprache=1\n"), std::string::npos) << "the user's own choice";
}

TEST(SaveSettings, MissingOrReadOnlyFileIsReportedAndUntouched) {
    const tolvan::test::TempDir empty;
    AppState state;
    state.BaseDirectory = empty.path();
    EXPECT_EQ(SaveSettings(state), SaveResult::FileMissing);
    EXPECT_FALSE(std::filesystem::exists(empty.path() / "Textfiles"));

    const SettingsFolder folder(test::kCompleteSettings);
    std::filesystem::permissions(folder.dir.path() / "Textfiles/Booter.DEF", std::filesystem::perms(0444));
    AppState ro = folder.state();
    LoadSettings(ro);
    ro.Settings.Price1 = "7.77";
    EXPECT_EQ(SaveSettings(ro), SaveResult::WriteFailed);
    EXPECT_EQ(folder.file(), test::kCompleteSettings);
}

} // namespace
} // namespace tolvan::app
