#pragma once

#include <filesystem>
#include <functional>

namespace tolvan::setup {

// Removes a path that may be in use: tries again once a second for up to 30 seconds.
using RetryingRemove = std::function<bool(const std::filesystem::path&)>;

// Removes folder with everything below it, deepest first, without recursion and without following
// links (a link is removed, not what it points to). False when anything stayed.
[[nodiscard]] bool RemoveTree(const std::filesystem::path& folder, const RetryingRemove& removeFolder);

} // namespace tolvan::setup
