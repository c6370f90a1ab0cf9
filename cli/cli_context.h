#pragma once

#include "app/app_state.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tolvan::cli {

// Options every command shares, and the shell state built from them.
struct CliContext {
    std::string baseDir;
    [[nodiscard]] std::filesystem::path baseDirectory() const;
    // The shell state with the settings file loaded.
    [[nodiscard]] app::AppState loadedState() const;
};

} // namespace tolvan::cli
