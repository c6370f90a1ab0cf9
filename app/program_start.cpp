#include "app/program_start.h"

#include "app/settings_file.h"
#include "app/unlock_keys.h"
#include "link/port_names.h"
#include "platform/file_names.h"
#include "platform/ini_file.h"

namespace tolvan::app {

std::string LoadProgramStart(AppState& state, mdb::Bus& bus, std::span<const std::string> portMaps) {
    LoadSettings(state);
    if (const auto file = platform::FindNoCase(state.BaseDirectory, kSettingsFile)) {
        const auto loaded = platform::IniFile::Load(*file);
        if (loaded.status == platform::ReadStatus::Ok) {
            link::LoadPortMap(loaded.file, bus.link.ports);
            bus.keys = LoadUnlockKeys(loaded.file);
        }
    }
    for (const std::string& map : portMaps) {
        if (!link::ApplyPortMapOption(map, bus.link.ports)) {
            return "--port-map wants COMn=/absolute/device/path, not " + map;
        }
    }
    return {};
}

} // namespace tolvan::app
