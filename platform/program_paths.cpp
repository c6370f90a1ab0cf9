#include "platform/program_paths.h"

#include "platform/file_names.h"

#include <cstdlib>

namespace tolvan::platform {
namespace {

std::filesystem::path envPath(const char* name) {
    const char* v = std::getenv(name); // NOLINT(concurrency-mt-unsafe): read at start-up
    return (v != nullptr && *v != '\0') ? std::filesystem::path{v} : std::filesystem::path{};
}

std::filesystem::path userDataFolder() {
    std::filesystem::path data = envPath("XDG_DATA_HOME");
    if (data.empty()) {
        const std::filesystem::path home = envPath("HOME");
        data = home.empty() ? std::filesystem::path{"."} : home / ".local" / "share";
    }
    return data / "tolvan";
}

} // namespace

std::filesystem::path ProgramFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

std::filesystem::path InstalledDataFolder() {
    std::filesystem::path fromEnv = envPath("TOLVAN_DATA_DIR");
    if (!fromEnv.empty()) {
        return fromEnv;
    }
    return ProgramFolder().parent_path() / "share" / "tolvan";
}

std::filesystem::path ResolveBaseDirectory(const std::optional<std::filesystem::path>& override) {
    if (override) {
        return *override;
    }
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (!ec && FindNoCase(cwd, "Textfiles")) {
        return cwd;
    }
    std::filesystem::path user = userDataFolder();
    if (!FindNoCase(user, "Textfiles")) {
        const std::filesystem::path defaults = InstalledDataFolder() / "Textfiles";
        if (std::filesystem::is_directory(defaults, ec)) {
            std::filesystem::create_directories(user, ec);
            std::filesystem::copy(defaults, user / "Textfiles", std::filesystem::copy_options::recursive, ec);
        }
    }
    return user;
}

} // namespace tolvan::platform
