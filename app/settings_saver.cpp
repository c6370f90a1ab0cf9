#include "app/settings_file.h"
#include "platform/file_names.h"
#include "platform/ini_file.h"

#include <string>
#include <utility>

namespace tolvan::app {

SaveResult SaveSettings(const AppState& state) {
    const auto path = platform::FindNoCase(state.BaseDirectory, kSettingsFile);
    if (!path) {
        return SaveResult::FileMissing;
    }
    auto loaded = platform::IniFile::Load(*path);
    if (loaded.status != platform::ReadStatus::Ok) {
        // Rewriting a file we could not read whole would lose its lines.
        return SaveResult::WriteFailed;
    }
    platform::IniFile& file = loaded.file;
    const SettingsRecord& s = state.Settings;
    const std::pair<std::string_view, std::string> fields[] = {
        {"Comport", s.Comport},
        {"Price1", s.Price1},
        {"Price2", s.Price2},
        {"Price3", s.Price3},
        {"Cointype", s.Cointype},
        {"Sprache", s.Language == 0 ? "0" : "1"},
        {"Simulator", std::to_string(s.Simulator)},
        {"Monitor", std::to_string(s.Monitor)},
        {"BattMode", std::to_string(s.BattMode)},
        {"Monrestart", std::to_string(s.Monrestart)},
        {"SimplexV", std::to_string(s.SimplexV)},
        {"TokenA", s.TokenA},
        {"TokenB", s.TokenB},
        {"TokenC", s.TokenC},
    };
    for (const auto& [key, text] : fields) {
        if (key == "Sprache" && state.LanguageOverride) {
            continue; // the file keeps its language; the one of this run is not saved
        }
        // A key present with an empty value is the user's choice to keep it out of our hands.
        if (file.read(kSettingsSection, key, kAbsentMarker, kProfileBuffer).count != 0) {
            file.write(kSettingsSection, key, text);
        }
    }
    return file.save(*path) == platform::WriteStatus::Ok ? SaveResult::Saved : SaveResult::WriteFailed;
}

} // namespace tolvan::app
