#include "cli/cli_context.h"

#include "app/program_start.h"
#include "app/settings_file.h"
#include "app/settings_notice.h"
#include "platform/program_paths.h"

#include <iostream>

namespace tolvan::cli {

std::filesystem::path CliContext::baseDirectory() const {
    return platform::ResolveBaseDirectory(baseDir.empty() ? std::nullopt
                                                          : std::optional<std::filesystem::path>{baseDir});
}

void CliContext::tellSettingsProblem(const app::AppState& state) const {
    const std::string notice = app::SettingsNotice(state.SettingsFileCheck);
    if (!notice.empty() && !settingsNoticeShown) {
        std::cerr << "tolvan-cli: " << notice << '\n';
    }
    settingsNoticeShown = true;
}

app::AppState CliContext::loadedState() const {
    app::AppState state;
    state.BaseDirectory = baseDirectory();
    app::LoadSettings(state);
    tellSettingsProblem(state);
    return state;
}

app::AppState CliContext::loadedStart(mdb::Bus& bus, std::string& error) const {
    app::AppState state;
    state.BaseDirectory = baseDirectory();
    error = app::LoadProgramStart(state, bus, portMaps);
    tellSettingsProblem(state);
    return state;
}

} // namespace tolvan::cli
