#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace tolvan::platform {

// A shared library loaded by absolute path only, so no search path can substitute another file.
// Released when the object goes.
class DynamicLibrary {
public:
    // Null when the path is relative, the file is missing or it does not load.
    static std::unique_ptr<DynamicLibrary> Open(const std::filesystem::path& absolutePath);
    // The same; error says why it is null (the loader's own message when it refused the file).
    static std::unique_ptr<DynamicLibrary> Open(const std::filesystem::path& absolutePath,
                                                std::string& error);
    DynamicLibrary(void* handle, std::filesystem::path path) : handle_(handle), path_(std::move(path)) {}
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // The entry point's address, or null when the library does not export it.
    [[nodiscard]] void* symbol(const std::string& name) const;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    void* handle_;
    std::filesystem::path path_;
};

} // namespace tolvan::platform
