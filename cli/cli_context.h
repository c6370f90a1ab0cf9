#pragma once

#include "app/app_state.h"
#include "mdb/bus.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvan::cli {

// Options every command shares, and the shell state built from them.
struct CliContext {
    std::string baseDir;
    bool trace = false;                // --trace: the adapter trace to stderr
    bool json = false;                 // --json: one JSON object instead of text
    std::vector<std::string> portMaps; // --port-map COMn=PATH
    [[nodiscard]] std::filesystem::path baseDirectory() const;
    // The shell state with the settings file loaded; a problem with the file goes to stderr, once.
    [[nodiscard]] app::AppState loadedState() const;
    // The same, with the port map (settings file and --port-map) and the unlock keys loaded into
    // bus as the program loads them; error: what is wrong with a --port-map.
    [[nodiscard]] app::AppState loadedStart(mdb::Bus& bus, std::string& error) const;
    // Tells the user once per run what is wrong with the settings file just loaded.
    void tellSettingsProblem(const app::AppState& state) const;
    mutable bool settingsNoticeShown = false;
};

} // namespace tolvan::cli
