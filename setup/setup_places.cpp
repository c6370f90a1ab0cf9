#include "setup/setup_places.h"

#include "platform/program_paths.h"
#include "setup/setup_script.h"

#include <cstdlib>
#include <string>

namespace tolvan::setup {
namespace {

namespace fs = std::filesystem;

std::string env(const char* name) {
    const char* v = std::getenv(name); // NOLINT(concurrency-mt-unsafe): read at start-up
    return v != nullptr ? std::string(v) : std::string();
}

fs::path home() {
    const std::string h = env("HOME");
    return h.empty() ? fs::path{"."} : fs::path{h};
}

} // namespace

SetupPlaces PlacesFromEnvironment(const std::optional<fs::path>& prefix) {
    SetupPlaces places;
    places.source = platform::ProgramFolder();
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    places.program = ec ? places.source / "setup" : self;
    // The installed uninstaller removes the folder it lives in, wherever it was installed.
    places.prefix = prefix ? fs::absolute(*prefix, ec)
                           : InstalledPrefix(SetupScript::Load(places.source / "setup.ini"), places.source)
                                 .value_or(home() / ".local");
    const std::string desktop = env("XDG_DESKTOP_DIR");
    places.desktopFolder = desktop.empty() ? home() / "Desktop" : fs::path{desktop};
    const std::string data = env("XDG_DATA_HOME");
    places.applicationsFolder =
        (data.empty() ? home() / ".local" / "share" : fs::path{data}) / "applications";
    return places;
}

int SystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = env(name);
        if (!value.empty()) {
            return LanguageCodeOfLocale(value);
        }
    }
    return -1;
}

} // namespace tolvan::setup
