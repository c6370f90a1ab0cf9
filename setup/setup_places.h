#pragma once

#include "setup/setup_run.h"

#include <filesystem>
#include <optional>

namespace tolvan::setup {

// The places of this user: the medium is the program's own folder, the prefix ~/.local unless
// given (the installed uninstaller's: the folder it was installed below), the desktop
// XDG_DESKTOP_DIR (else ~/Desktop) and the menu XDG_DATA_HOME/applications.
[[nodiscard]] SetupPlaces PlacesFromEnvironment(const std::optional<std::filesystem::path>& prefix);

// The primary language number of the user's locale (LC_ALL, LC_MESSAGES, LANG), -1 when unknown.
[[nodiscard]] int SystemLanguage();

} // namespace tolvan::setup
