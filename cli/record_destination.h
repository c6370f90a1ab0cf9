#pragma once

#include <filesystem>
#include <string>

namespace tolvan::cli {

// Why no file can be created in folder ("Permission denied", "No such file or directory"...),
// found by creating and removing a file there; empty when files can be created.
[[nodiscard]] std::string FolderWriteProblem(const std::filesystem::path& folder);

} // namespace tolvan::cli
