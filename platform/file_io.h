#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan::platform {

enum class ReadStatus { Ok, Missing, TooLarge, Failed };

struct FileBytes {
    ReadStatus status = ReadStatus::Failed;
    std::string bytes;
};

// Whole file, refused when it is larger than maxBytes (so garbage cannot exhaust memory).
[[nodiscard]] FileBytes ReadFileBytes(const std::filesystem::path& path, std::size_t maxBytes);

// At most maxBytes from the start of the file; nullopt when it cannot be opened.
[[nodiscard]] std::optional<std::string> ReadFilePrefix(const std::filesystem::path& path,
                                                        std::size_t maxBytes);

enum class WriteStatus { Ok, ReadOnly, Failed };

// Writes a temporary file beside path and renames it over path, so a crash or a full disk never
// leaves a truncated file. An existing file keeps its permission bits; a read-only one is refused.
[[nodiscard]] WriteStatus WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace tolvan::platform
