#pragma once

#include <filesystem>
#include <optional>

namespace tolvan::platform {

// The folder of the running executable (from /proc/self/exe).
[[nodiscard]] std::filesystem::path ProgramFolder();

// Where the installation keeps its default files (Textfiles/...): <prefix>/share/tolvan beside
// the program's bin folder, or TOLVAN_DATA_DIR.
[[nodiscard]] std::filesystem::path InstalledDataFolder();

// Brings the installed Textfiles into the user's folder: every file the user has not, and every text
// table the installation has newer, so that an upgrade's new windows find their texts. The settings
// file Booter.DEF, once there, stays the user's.
void UpdateUserTextfiles(const std::filesystem::path& installed, const std::filesystem::path& user);

// The base directory for every relative file of the program. An override wins; otherwise the
// working directory when it holds Textfiles; otherwise the per-user data folder, filled from the
// installed defaults (UpdateUserTextfiles).
[[nodiscard]] std::filesystem::path
ResolveBaseDirectory(const std::optional<std::filesystem::path>& override);

} // namespace tolvan::platform
