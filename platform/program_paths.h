#pragma once

#include <filesystem>
#include <optional>

namespace tolvan::platform {

// The folder of the running executable (from /proc/self/exe).
[[nodiscard]] std::filesystem::path ProgramFolder();

// Where the installation keeps its default files (Textfiles/...): <prefix>/share/tolvan beside
// the program's bin folder, or TOLVAN_DATA_DIR.
[[nodiscard]] std::filesystem::path InstalledDataFolder();

// The base directory for every relative file of the program. An override wins; otherwise the
// working directory when it holds Textfiles; otherwise the per-user data folder, filled from the
// installed defaults on first use.
[[nodiscard]] std::filesystem::path
ResolveBaseDirectory(const std::optional<std::filesystem::path>& override);

} // namespace tolvan::platform
