#include "cli/cli_context.h"

#include "app/settings_file.h"
#include "platform/program_paths.h"

namespace tolvan::cli {

std::filesystem::path CliContext::baseDirectory() const {
    return platform::ResolveBaseDirectory(baseDir.empty() ? std::nullopt
                                                          : std::optional<std::filesystem::path>{baseDir});
}

app::AppState CliContext::loadedState() const {
    app::AppState state;
    state.BaseDirectory = baseDirectory();
    app::LoadSettings(state);
    return state;
}

} // namespace tolvan::cli
