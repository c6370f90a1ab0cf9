#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::setup {

// The shortcut of a program as a freedesktop .desktop file: Name and Comment name, Exec the
// program with its arguments, Path its working folder.
[[nodiscard]] bool WriteDesktopEntry(const std::filesystem::path& file, std::string_view name,
                                     const std::filesystem::path& program,
                                     const std::vector<std::string>& args,
                                     const std::filesystem::path& workingFolder);

// An Exec argument in double quotes, the reserved characters escaped.
[[nodiscard]] std::string QuotedArgument(std::string_view text);

} // namespace tolvan::setup
