#include "app/program_start.h"
#include "settings_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tolvan::app {
namespace {

using test::SettingsFolder;

const std::string kWithPortsAndKeys = std::string(test::kCompleteSettings) +
                                      "[Ports]\r\nCOM2=/dev/ttyUSB0\r\nCOM3=/dev/ttyUSB1\r\n"
                                      "[Keys]\r\nV20V30=TLVN-V2030-K\r\nK5000=TLVN-K5000\r\n";

TEST(LoadProgramStart, SettingsPortMapAndKeysFromOneFileThenTheCommandLine) {
    const SettingsFolder folder(kWithPortsAndKeys);
    AppState state = folder.state();
    state.LanguageOverride = 1;
    mdb::Bus bus;
    const std::vector<std::string> options{"COM3=/dev/pts/7"};
    EXPECT_EQ(LoadProgramStart(state, bus, options), "");
    EXPECT_EQ(state.Settings.Comport, "COM2");
    EXPECT_EQ(state.ProgramMode, kProgramModeProduction);
    EXPECT_EQ(state.Settings.Language, 1);
    EXPECT_EQ(bus.link.ports[1], "/dev/ttyUSB0");
    EXPECT_EQ(bus.link.ports[2], "/dev/pts/7");
    EXPECT_EQ(bus.keys.V20V30, "TLVN-V2030-K");
    EXPECT_EQ(bus.keys.K5000, "TLVN-K5000");
}

TEST(LoadProgramStart, NamesABadPortMapOptionAndStillLoadsTheFile) {
    const SettingsFolder folder(kWithPortsAndKeys);
    AppState state = folder.state();
    mdb::Bus bus;
    const std::vector<std::string> options{"COM3=relative/tty"};
    EXPECT_EQ(LoadProgramStart(state, bus, options),
              "--port-map wants COMn=/absolute/device/path, not COM3=relative/tty");
    EXPECT_EQ(state.Settings.Comport, "COM2");
    EXPECT_EQ(bus.keys.K5000, "TLVN-K5000");
}

TEST(LoadProgramStart, WithoutASettingsFileOnlyTheCommandLineMaps) {
    tolvan::test::TempDir empty;
    AppState state;
    state.BaseDirectory = empty.path();
    mdb::Bus bus;
    const std::vector<std::string> options{"COM1=/dev/pts/3"};
    EXPECT_EQ(LoadProgramStart(state, bus, options), "");
    EXPECT_EQ(state.ConfigState, kConfigFileMissing);
    EXPECT_EQ(bus.link.ports[0], "/dev/pts/3");
    EXPECT_EQ(bus.keys.V20V30, "");
}

} // namespace
} // namespace tolvan::app
