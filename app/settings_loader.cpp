#include "app/settings_file.h"
#include "app/settings_values.h"
#include "platform/decimal_text.h"
#include "platform/file_names.h"
#include "platform/ini_file.h"
#include "platform/text_encoding.h"

#include <string>

namespace tolvan::app {
namespace {

std::string firstChars(std::string_view value, std::size_t n) {
    return std::string(platform::CutToChars(value, n));
}

void setDigitField(int& field, std::string_view value, int builtIn) {
    field = DigitValue(value).value_or(builtIn);
}

void applyComport(AppState& state, std::string_view value) {
    state.Settings.Comport = firstChars(value, 4);
    const std::string_view name = state.Settings.Comport;
    if (name == "COM1") {
        state.InterfaceSelection = Interface::Com1;
    } else if (name == "COM2") {
        state.InterfaceSelection = Interface::Com2;
    } else if (name == "COM3") {
        state.InterfaceSelection = Interface::Com3;
    } else if (name.substr(0, 3) == "COM") {
        // A further port: one digit names it. COM0 names no port.
        const auto digit = DigitValue(name.substr(name.size() >= 4 ? 3 : name.size()));
        if (digit && *digit > 0) {
            state.InterfaceSelection = Interface::Comx;
            state.ComxNumber = *digit;
        } else {
            state.ConfigState = kConfigIncomplete;
            state.SettingsFileCheck.unknownPort = state.Settings.Comport;
        }
    } else if (name.substr(0, 3) == "USB") {
        state.InterfaceSelection = Interface::Usb;
    } else {
        state.ConfigState = kConfigIncomplete;
        state.SettingsFileCheck.unknownPort = state.Settings.Comport;
    }
}

int programModeOf(std::string_view value) {
    const std::string text = firstChars(value, 16);
    if (text == "customer") {
        return kProgramModeCustomer;
    }
    if (text == "development") {
        return kProgramModeDevelopment;
    }
    if (text == "production") {
        return kProgramModeProduction;
    }
    if (text == "test") {
        return kProgramModeTest;
    }
    return kProgramModeCustomer;
}

// One key's value into the settings; a digit field keeps the built-in value for a wrong digit.
void applySetting(AppState& state, std::string_view key, std::string_view v) {
    const SettingsRecord builtIn;
    SettingsRecord& s = state.Settings;
    if (key == "Comport") {
        applyComport(state, v);
    } else if (key == "Price1") {
        s.Price1 = firstChars(v, 6);
    } else if (key == "Price2") {
        s.Price2 = firstChars(v, 6);
    } else if (key == "Price3") {
        s.Price3 = firstChars(v, 6);
    } else if (key == "Cointype") {
        s.Cointype = firstChars(v, 16);
    } else if (key == "Sprache") {
        s.Language = v.front() == '0' ? 0 : 1;
    } else if (key == "Version") {
        state.ProgramMode = programModeOf(v);
    } else if (key == "Simulator") {
        setDigitField(s.Simulator, v, builtIn.Simulator);
    } else if (key == "Monitor") {
        setDigitField(s.Monitor, v, builtIn.Monitor);
    } else if (key == "BattMode") {
        setDigitField(s.BattMode, v, builtIn.BattMode);
    } else if (key == "Monrestart") {
        setDigitField(s.Monrestart, v, builtIn.Monrestart);
    } else if (key == "SimplexV") {
        setDigitField(s.SimplexV, v, builtIn.SimplexV);
    } else if (key == "TokenA") {
        s.TokenA = firstChars(v, 6);
        s.TokenAValue = platform::DecimalValue(s.TokenA);
    } else if (key == "TokenB") {
        s.TokenB = firstChars(v, 6);
        s.TokenBValue = platform::DecimalValue(s.TokenB);
    } else if (key == "TokenC") {
        s.TokenC = firstChars(v, 6);
        s.TokenCValue = platform::DecimalValue(s.TokenC);
    }
}

} // namespace

void LoadSettings(AppState& state) {
    state.ConfigState = kConfigValid;
    SettingsCheck& check = state.SettingsFileCheck;
    check = {};
    const auto path = platform::FindNoCase(state.BaseDirectory, kSettingsFile);
    if (!path) {
        state.ConfigState = kConfigFileMissing;
        check.problem = SettingsProblem::Missing;
        check.path = state.BaseDirectory / "Textfiles" / "Booter.DEF";
        if (state.LanguageOverride) {
            state.Settings.Language = *state.LanguageOverride;
        }
        return;
    }
    check.path = *path;
    // An unreadable or oversized file reads like one without keys.
    const platform::IniFile::Loaded loaded = platform::IniFile::Load(*path);
    if (loaded.status == platform::ReadStatus::TooLarge) {
        check.problem = SettingsProblem::TooLarge;
    } else if (loaded.status != platform::ReadStatus::Ok) {
        check.problem = SettingsProblem::Unreadable;
    }
    const platform::IniFile& file = loaded.file;
    static constexpr std::string_view kKeys[] = {"Comport",    "Price1",   "Price2",    "Price3",  "Cointype",
                                                 "Sprache",    "Version",  "Simulator", "Monitor", "BattMode",
                                                 "Monrestart", "SimplexV", "TokenA",    "TokenB",  "TokenC"};
    for (const std::string_view key : kKeys) {
        const platform::ProfileRead read = file.read(kSettingsSection, key, kAbsentMarker, kProfileBuffer);
        if (read.count == 0) {
            continue;
        }
        const std::string_view v = read.value;
        if (v.substr(0, 4) == kAbsentMarker) {
            state.ConfigState = kConfigIncomplete;
            check.absentKeys.emplace_back(key);
            continue;
        }
        applySetting(state, key, v);
    }
    if (check.problem == SettingsProblem::None && state.ConfigState == kConfigIncomplete) {
        check.problem = SettingsProblem::Incomplete;
    }
    if (state.LanguageOverride) {
        state.Settings.Language = *state.LanguageOverride;
    }
}

} // namespace tolvan::app
