#include "app/settings_file.h"
#include "app/settings_notice.h"
#include "platform/ini_file.h"
#include "settings_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::app {
namespace {

using test::SettingsFolder;
using test::WithLine;

TEST(LoadSettings, CompleteFileIsValid) {
    const SettingsFolder folder(test::kCompleteSettings);
    AppState state = folder.state();
    LoadSettings(state);
    EXPECT_EQ(state.ConfigState, kConfigValid);
    EXPECT_EQ(state.ProgramMode, kProgramModeProduction);
    EXPECT_EQ(state.InterfaceSelection, Interface::Com2);
    EXPECT_EQ(state.Settings.Comport, "COM2");
    EXPECT_EQ(state.Settings.Price2, "1.50");
    EXPECT_EQ(state.Settings.Simulator, 2);
    EXPECT_EQ(state.Settings.Monitor, 0);
    EXPECT_EQ(state.Settings.BattMode, 1);
    EXPECT_DOUBLE_EQ(state.Settings.TokenAValue, 0.5);
    EXPECT_DOUBLE_EQ(state.Settings.TokenBValue, 1.2); // read like strtod: the leading number
    EXPECT_DOUBLE_EQ(state.Settings.TokenCValue, 0.0);
}

struct Case {
    const char* name;
    std::string key;
    std::string line;
    int configState;
    std::function<void(const AppState&)> check;
};

TEST(LoadSettings, ValueRules) {
    const std::vector<Case> cases = {
        {"COM12 selects COM1", "Comport", "Comport=COM12", 0,
         [](const AppState& s) {
             EXPECT_EQ(s.InterfaceSelection, Interface::Com1);
             EXPECT_EQ(s.Settings.Comport, "COM1");
         }},
        {"COM7 selects COMx 7", "Comport", "Comport=COM7", 0,
         [](const AppState& s) {
             EXPECT_EQ(s.InterfaceSelection, Interface::Comx);
             EXPECT_EQ(s.ComxNumber, 7);
         }},
        {"USB1 selects USB", "Comport", "Comport=USB1", 0,
         [](const AppState& s) { EXPECT_EQ(s.InterfaceSelection, Interface::Usb); }},
        {"LPT1 is not a port", "Comport", "Comport=LPT1", 500,
         [](const AppState& s) { EXPECT_EQ(s.Settings.Comport, "LPT1"); }},
        {"COMX names no port", "Comport", "Comport=COMX", 500,
         [](const AppState& s) { EXPECT_EQ(s.InterfaceSelection, Interface::None); }},
        {"absent key", "Price3", "", 500, [](const AppState& s) { EXPECT_EQ(s.Settings.Price3, ""); }},
        {"value beginning Frei", "Price3", "Price3=Freibier", 500, [](const AppState&) {}},
        {"Sprache 1 is German", "Sprache", "Sprache=1", 0,
         [](const AppState& s) { EXPECT_EQ(s.Settings.Language, 1); }},
        {"Sprache x is German", "Sprache", "Sprache=x", 0,
         [](const AppState& s) { EXPECT_EQ(s.Settings.Language, 1); }},
        {"Price kept to 6 chars", "Price1", "Price1=123456789", 0,
         [](const AppState& s) { EXPECT_EQ(s.Settings.Price1, "123456"); }},
        {"Cointype kept to 16 chars", "Cointype", "Cointype=1F1515150000000099", 0,
         [](const AppState& s) { EXPECT_EQ(s.Settings.Cointype, "1F15151500000000"); }},
        {"Production is not production", "Version", "Version=Production", 0,
         [](const AppState& s) { EXPECT_EQ(s.ProgramMode, kProgramModeCustomer); }},
        {"test mode", "Version", "Version=test", 0,
         [](const AppState& s) { EXPECT_EQ(s.ProgramMode, kProgramModeTest); }},
        {"absent Version is incomplete", "Version", "", 500,
         [](const AppState& s) { EXPECT_EQ(s.ProgramMode, kProgramModeCustomer); }},
        {"empty Monitor keeps the field", "Monitor", "Monitor=", 0,
         [](const AppState& s) { EXPECT_EQ(s.Settings.Monitor, 1); }},
        {"non-digit keeps the built-in value", "Monitor", "Monitor=x", 0,
         [](const AppState& s) { EXPECT_EQ(s.Settings.Monitor, 1); }},
        {"token text cut to 6", "TokenA", "TokenA=12.3456789", 0,
         [](const AppState& s) {
             EXPECT_EQ(s.Settings.TokenA, "12.345");
             EXPECT_DOUBLE_EQ(s.Settings.TokenAValue, 12.345);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsFolder folder(WithLine(c.key, c.line));
        AppState state = folder.state();
        LoadSettings(state);
        EXPECT_EQ(state.ConfigState, c.configState);
        c.check(state);
    }
}

TEST(LoadSettings, MissingFileKeepsTheRecord) {
    const tolvan::test::TempDir empty;
    AppState state;
    state.BaseDirectory = empty.path();
    state.Settings.Price1 = "9.99";
    LoadSettings(state);
    EXPECT_EQ(state.ConfigState, kConfigFileMissing);
    EXPECT_EQ(state.Settings.Price1, "9.99");
}

TEST(LoadSettings, FileNameCaseAndGarbage) {
    tolvan::test::TempDir dir;
    std::string garbage(100000, '\0');
    garbage += "\r\n[boot]\nComport=USB1\r\xFF\xFE\n";
    garbage += std::string(100000, 'z');
    dir.write("TEXTFILES/booter.def", garbage);
    AppState state;
    state.BaseDirectory = dir.path();
    LoadSettings(state);
    EXPECT_EQ(state.ConfigState, kConfigIncomplete);
    EXPECT_EQ(state.InterfaceSelection, Interface::Usb);
}

} // namespace
} // namespace tolvan::app

namespace tolvan::app {
namespace {

TEST(SettingsNotice, NamesThePathAndWhatIsWrong) {
    const test::SettingsFolder complete(test::kCompleteSettings);
    AppState state = complete.state();
    LoadSettings(state);
    EXPECT_EQ(SettingsNotice(state.SettingsFileCheck), "");

    const test::SettingsFolder incomplete(test::WithLine("Price2", ""));
    state = incomplete.state();
    LoadSettings(state);
    const std::string path = (incomplete.dir.path() / "Textfiles" / "Booter.DEF").string();
    EXPECT_EQ(SettingsNotice(state.SettingsFileCheck),
              "The settings file " + path +
                  " is incomplete: it lacks Price2 (those keep their built-in values).");

    const test::SettingsFolder badPort(test::WithLine("Comport", "Comport=LPT1"));
    state = badPort.state();
    LoadSettings(state);
    EXPECT_NE(SettingsNotice(state.SettingsFileCheck).find("its Comport value \"LPT1\" names no port"),
              std::string::npos);

    const tolvan::test::TempDir empty;
    state = AppState{};
    state.BaseDirectory = empty.path();
    LoadSettings(state);
    EXPECT_EQ(state.ConfigState, kConfigFileMissing);
    EXPECT_EQ(SettingsNotice(state.SettingsFileCheck),
              "The settings file " + (empty.path() / "Textfiles" / "Booter.DEF").string() +
                  " is missing: the built-in settings are used.");

    // A folder in the file's place cannot be read; a huge file is not read. Both read as empty.
    std::filesystem::create_directories(empty.path() / "Textfiles" / "Booter.DEF");
    LoadSettings(state);
    EXPECT_EQ(state.ConfigState, kConfigIncomplete);
    EXPECT_NE(
        SettingsNotice(state.SettingsFileCheck).find(" cannot be read: the built-in settings are used."),
        std::string::npos);
    const test::SettingsFolder huge(test::kCompleteSettings);
    std::filesystem::resize_file(huge.dir.path() / "Textfiles" / "Booter.DEF",
                                 platform::IniFile::kMaxFileBytes + 1);
    state = huge.state();
    LoadSettings(state);
    EXPECT_NE(SettingsNotice(state.SettingsFileCheck).find(" is larger than 16 MB and was not read"),
              std::string::npos);
}

} // namespace
} // namespace tolvan::app
