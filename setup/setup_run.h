#pragma once

#include "platform/clock.h"
#include "platform/registry_store.h"
#include "setup/setup_script.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolvan::setup {

// Where a run reads and writes: the Linux places of the Windows folders.
struct SetupPlaces {
    std::filesystem::path source;             // setup.ini, the archives, prolog and epilog
    std::filesystem::path prefix;             // the programs folder the destination lies below
    std::filesystem::path desktopFolder;      // shell folder 00
    std::filesystem::path applicationsFolder; // the menu: shell folders 02, 0B and every other one
    std::filesystem::path shell = "/bin/sh";  // runs prolog.sh and epilog.sh
    std::filesystem::path program;            // this program, copied as the uninstaller
};

using LineSink = std::function<void(const std::string&)>;

// What the window shows before a run.
struct SetupStart {
    std::vector<ScriptLanguage> languages;
    std::optional<std::size_t> selected;
    std::optional<std::filesystem::path> destination; // nullopt: the run cannot start
    std::vector<std::string> lines;
};

// The destination: INSTALL DIR below the programs folder; nullopt with the error line when the
// folder is not absolute, DIR is missing or leads out of the folder.
[[nodiscard]] std::optional<std::filesystem::path>
DestinationBelow(const SetupScript& script, const std::filesystem::path& prefix, std::string& error);

// The prefix of the installed uninstaller (a copy without uninstall.ini beside it) whose own folder
// is INSTALL DIR below it; nullopt for a medium or a copy in another folder.
[[nodiscard]] std::optional<std::filesystem::path> InstalledPrefix(const SetupScript& script,
                                                                   const std::filesystem::path& source);

[[nodiscard]] SetupStart StartSetup(const SetupScript& script, const SetupPlaces& places, int systemLanguage);

// The error number of a run cut short by an unexpected failure ("ERROR: exception").
inline constexpr int kErrorException = 11;

struct SetupOutcome {
    int error = 0; // 0, or the number of the first error (2, 3 and 4 replace an earlier one)
    std::string closeText;
};

// The whole installation (or, with an uninstall script, the removal). Every message goes to
// addLine as it happens; the last one is "FINISHED" or "ABORTED (ERR=n)".
[[nodiscard]] SetupOutcome RunSetup(const SetupScript& script, const SetupPlaces& places,
                                    const std::filesystem::path& destination,
                                    const std::optional<std::string>& languageName,
                                    platform::RegistryStore& registry, platform::Clock& clock,
                                    const LineSink& addLine);

// The error number after next happens: the first one stays, except that an archive that cannot be
// copied (2) or started (3) and a destination that cannot be entered (4) replace it.
[[nodiscard]] int NextError(int current, int next);

// The uninstall list: this key, one sub-key per entry.
inline constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The installation is the user's (prefix, menu entries, the uninstaller they run), so its entry
// in the list of installed programs is too: the machine hive is not theirs to write.
inline constexpr platform::Hive kUninstallHive = platform::Hive::CurrentUser;

// The menu entry that starts the registered uninstaller.
[[nodiscard]] std::filesystem::path UninstallerMenuEntry(const SetupPlaces& places, const std::string& name);

} // namespace tolvan::setup
