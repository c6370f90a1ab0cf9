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

void UpdateUserTextfiles(const std::filesystem::path& installed, const std::filesystem::path& user) {
    std::error_code ec;
    if (!std::filesystem::is_directory(installed, ec)) {
        return;
    }
    std::filesystem::create_directories(user, ec);
    const auto settingsFile = FindNoCase(installed, "Booter.DEF");
    for (const auto& entry : std::filesystem::directory_iterator(installed, ec)) {
        if (!entry.is_regular_file(ec)) {
            continue;
        }
        const std::string name = entry.path().filename().string();
        const auto mine = FindNoCase(user, name);
        if (!mine) {
            std::filesystem::copy_file(entry.path(), user / name, ec);
            continue;
        }
        const bool settings = settingsFile && *settingsFile == entry.path();
        if (!settings && std::filesystem::last_write_time(entry.path(), ec) >
                             std::filesystem::last_write_time(*mine, ec)) {
            std::filesystem::copy_file(entry.path(), *mine, std::filesystem::copy_options::overwrite_existing,
                                       ec);
        }
    }
}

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
    const std::filesystem::path userTexts = FindNoCase(user, "Textfiles").value_or(user / "Textfiles");
    UpdateUserTextfiles(InstalledDataFolder() / "Textfiles", userTexts);
    return user;
}

} // namespace tolvan::platform
