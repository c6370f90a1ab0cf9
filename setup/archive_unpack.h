#pragma once

#include <filesystem>
#include <string>

namespace tolvan::setup {

// True for the archive names unpacked in place: .zip and .tar.* (tar.gz, tar.xz, ...).
[[nodiscard]] bool IsUnpackableArchive(const std::filesystem::path& file);

// Unpacks archive into folder. Entries with an absolute name or a ".." step, and entries that
// would be written through a link, are refused and fail the whole archive. error gets the reason.
[[nodiscard]] bool UnpackArchive(const std::filesystem::path& archive, const std::filesystem::path& folder,
                                 std::string& error);

} // namespace tolvan::setup
