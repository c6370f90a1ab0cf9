#include "app/settings_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace tolvan::app {
namespace {

std::string record(std::string_view port, char mode, char language) {
    std::string r(192, ' ');
    r.replace(10, 4, port);
    r.replace(25, 4, "1.00");
    r.replace(40, 4, "1.50");
    r.replace(55, 4, "2.00");
    r.replace(72, 16, "1515000000000000");
    r[100] = language;
    r[113] = mode;
    r[128] = '1';
    r[141] = '2';
    return r;
}

struct Case {
    std::string port;
    char mode;
    int configState;
    Interface selection;
    int comx;
    int programMode;
};

TEST(LoadLegacySettings, FixedOffsets) {
    const Case cases[] = {
        {"COM2", '1', 0, Interface::Com2, 0, 1},
        {"COM5", '2', 0, Interface::Comx, 5, 2},
        {"COM5", '9', 0, Interface::Comx, 5, 0}, // no unknown mode unlocks the production tools
        {"LPT1", '3', 500, Interface::None, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port + c.mode);
        const tolvan::test::TempDir dir;
        dir.write("Boot.def", record(c.port, c.mode, '0'));
        AppState state;
        state.BaseDirectory = dir.path();
        state.PendingDialog = 5;
        LoadLegacySettings(state);
        EXPECT_EQ(state.ConfigState, c.configState);
        EXPECT_EQ(state.InterfaceSelection, c.selection);
        EXPECT_EQ(state.ComxNumber, c.comx);
        EXPECT_EQ(state.ProgramMode, c.programMode);
        EXPECT_EQ(state.Settings.Price2, "1.50");
        EXPECT_EQ(state.Settings.Cointype, "1515000000000000");
        EXPECT_EQ(state.Settings.Simulator, 1);
        EXPECT_EQ(state.Settings.Monitor, 2);
        EXPECT_EQ(state.Settings.Language, 0);
        EXPECT_EQ(state.PendingDialog, 0);
    }
}

TEST(LoadLegacySettings, ShortOrMissingRecord) {
    const tolvan::test::TempDir dir;
    AppState state;
    state.BaseDirectory = dir.path();
    LoadLegacySettings(state);
    EXPECT_EQ(state.ConfigState, kConfigFileMissing);

    // 30 bytes: everything past the end reads as absent, never as stale memory.
    dir.write("BOOT.DEF", record("COM3", '1', '0').substr(0, 30));
    LoadLegacySettings(state);
    EXPECT_EQ(state.ConfigState, kConfigValid);
    EXPECT_EQ(state.InterfaceSelection, Interface::Com3);
    EXPECT_EQ(state.Settings.Price1, "1.00");
    EXPECT_EQ(state.Settings.Price2, "");
    EXPECT_EQ(state.Settings.Cointype, "");
    EXPECT_EQ(state.ProgramMode, kProgramModeCustomer);
    EXPECT_EQ(state.Settings.Language, 1);
}

} // namespace
} // namespace tolvan::app
