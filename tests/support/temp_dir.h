#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tolvan::test {

// A fresh folder removed with its contents when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // Writes bytes to a file below the folder (creating folders) and returns its path.
    std::filesystem::path write(std::string_view relative, std::string_view bytes) const;
    [[nodiscard]] std::string read(std::string_view relative) const;

private:
    std::filesystem::path path_;
};

} // namespace tolvan::test
