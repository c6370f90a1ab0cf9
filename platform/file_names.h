#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tolvan::platform {

// Joins a backslash name such as "Textfiles\Booter.DEF" onto base with the platform separator.
[[nodiscard]] std::filesystem::path JoinBackslashPath(const std::filesystem::path& base,
                                                      std::string_view relative);

// The existing file or folder that matches relative (backslash or slash separated) below base,
// each component compared without regard to case; an exact match wins.
[[nodiscard]] std::optional<std::filesystem::path> FindNoCase(const std::filesystem::path& base,
                                                              std::string_view relative);

// The entry of folder named name but for case, whatever it is (a dangling link too); nullopt when
// there is none.
[[nodiscard]] std::optional<std::filesystem::path> FindEntryNoCase(const std::filesystem::path& folder,
                                                                   std::string_view name);

} // namespace tolvan::platform
