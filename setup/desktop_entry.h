#pragma once

#include <filesystem>
#include <string_view>

namespace tolvan::setup {

// The shortcut of a program as a freedesktop .desktop file: Name and Comment name, Exec the
// program, Path its working folder.
[[nodiscard]] bool WriteDesktopEntry(const std::filesystem::path& file, std::string_view name,
                                     const std::filesystem::path& program,
                                     const std::filesystem::path& workingFolder);

} // namespace tolvan::setup
