#include "setup/setup_run.h"

#include "platform/file_io.h"
#include "platform/file_names.h"
#include "setup/archive_unpack.h"
#include "setup/desktop_entry.h"
#include "setup/folder_removal.h"
#include "setup/program_runner.h"
#include "setup/script_entries.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>

namespace tolvan::setup {
namespace {

namespace fs = std::filesystem;

constexpr platform::Milliseconds kSettle{2000};
constexpr platform::Milliseconds kRetryStep{1000};
constexpr int kRetries = 30;
constexpr std::size_t kLogLineLength = 300;

std::string format(const char* pattern, const std::string& a) {
    std::string out(pattern);
    const auto at = out.find("%s");
    return at == std::string::npos ? out : out.replace(at, 2, a);
}

// An uninstall name becomes a registry sub-key and a file name: empty ones would name the whole
// list, separators another key or folder.
bool usableUninstallName(const std::string& name) {
    return !name.empty() && name.find_first_of("\\/") == std::string::npos && name != "." && name != "..";
}

class Run {
public:
    Run(const SetupScript& script, const SetupPlaces& places, fs::path destination,
        platform::RegistryStore& registry, platform::Clock& clock, const LineSink& addLine)
        : script_(script), places_(places), destination_(std::move(destination)), registry_(registry),
          clock_(clock), addLine_(addLine) {}

    int error() const { return error_; }

    void install() {
        std::error_code ec;
        destinationFound_ = fs::is_directory(destination_, ec);
        // The prefix stands for the programs folder, which always exists on Windows: make it too.
        fs::create_directories(destination_, ec);
        removeUninstallEntries();
        deleteShortcuts();
        deleteFiles();
        emptyFolders();
        const bool haveShell = fs::exists(places_.shell, ec);
        if (!haveShell) {
            fail(1, "ERROR: COMSPEC not found");
        } else {
            runScripts("prolog");
        }
        registerUninstaller();
        runArchives();
        writeRegistry("INSTALL", true);
        if (haveShell && error_ == 0) {
            runScripts("epilog");
        }
        createShortcuts();
    }

    void writeRegistry(const std::string& section, bool reportErrors) {
        for (const std::string& line : script_.numbered(section, "REG")) {
            const auto entry = ParseRegistryEntry(line);
            if (!entry) {
                continue;
            }
            addLine_(std::string("REG(") + entry->typeLetter + "): " + entry->hiveLetter + "\\" + entry->key +
                     "\\" + entry->name + "=" + entry->data);
            const bool written = entry->typeLetter == 'D'
                                     ? registry_.setDword(entry->hive, entry->key, entry->name,
                                                          static_cast<std::uint32_t>(std::stoll(entry->data)))
                                     : registry_.setString(entry->hive, entry->key, entry->name, entry->data);
            if (!written && reportErrors) {
                fail(10, "ERROR: registry not written");
            }
        }
    }

    void fail(int number, const std::string& line) {
        addLine_(line);
        error_ = NextError(error_, number);
    }

private:
    bool retry(const std::function<bool()>& attempt) {
        for (int i = 0;; ++i) {
            if (attempt()) {
                return true;
            }
            if (i == kRetries) {
                return false;
            }
            clock_.sleep(kRetryStep);
        }
    }

    bool removeWaiting(const fs::path& path) {
        return retry([&] {
            std::error_code ec;
            fs::remove(path, ec);
            return !ec;
        });
    }

    static bool present(const fs::path& path) {
        std::error_code ec;
        return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
    }

    fs::path shortcutFolder(int folder) const {
        return folder == kFolderDesktop ? places_.desktopFolder : places_.applicationsFolder;
    }

    std::optional<fs::path> confined(const std::string& relative, int errorNumber) {
        auto path = ConfinedPath(destination_, relative);
        if (!path) {
            fail(errorNumber, "ERROR: " + relative + " refused: it leads outside " + destination_.string());
        }
        return path;
    }

    void removeUninstallEntries() {
        std::vector<std::string> names;
        if (script_.has("UNINSTALL", "NAME")) {
            names.push_back(script_.value("UNINSTALL", "NAME"));
        }
        for (std::string& old : script_.numbered("UNINSTALL", "OLDNAME")) {
            names.push_back(std::move(old));
        }
        for (const std::string& name : names) {
            if (!usableUninstallName(name)) {
                addLine_("ERROR: uninstall name \"" + name + "\" refused");
                continue;
            }
            // Earlier setups kept the entry in the machine hive: it goes from both.
            for (const platform::Hive hive : {kUninstallHive, platform::Hive::LocalMachine}) {
                (void)registry_.deleteKeyTree(hive, std::string(kUninstallKey) + "\\" + name);
            }
            const fs::path entry = UninstallerMenuEntry(places_, name);
            if (present(entry)) {
                removeWaiting(entry);
            }
        }
    }

    void deleteShortcuts() {
        for (const std::string& line : script_.numbered("PROLOG", "DELICON")) {
            const auto entry = ParseShortcutEntry(line, false);
            if (!entry) {
                continue;
            }
            if (entry->name.find('/') != std::string::npos) {
                addLine_("ERROR: " + entry->name + " refused");
                continue;
            }
            const fs::path file = shortcutFolder(entry->folder) / (entry->name + ".desktop");
            addLine_("DELETE ICON(" + std::string(FolderWord(entry->folder)) + "): " + file.string());
            if (present(file) && !removeWaiting(file)) {
                addLine_(format("ERROR: %s not deleted", file.string()));
            }
        }
    }

    void deleteFiles() {
        for (const std::string& line : script_.numbered("PROLOG", "DELFILE")) {
            const auto file = confined(line, 6);
            if (!file) {
                continue;
            }
            addLine_("DELETE: " + file->string());
            if (present(*file) && !removeWaiting(*file)) {
                fail(6, format("ERROR: %s not deleted", file->string()));
            }
        }
    }

    void emptyFolders() {
        for (std::string line : script_.numbered("PROLOG", "DELDIR")) {
            const bool withSubfolders = line.size() >= 3 && line.compare(line.size() - 3, 3, " /s") == 0;
            if (withSubfolders) {
                line.resize(line.size() - 3);
            }
            const auto folder = confined(line, 8);
            if (!folder) {
                continue;
            }
            std::error_code ec;
            // A destination this run had to make holds nothing to delete, itself included.
            if (!destinationFound_ || fs::symlink_status(*folder, ec).type() != fs::file_type::directory) {
                addLine_("ERROR: directory not found: " + folder->string());
                continue;
            }
            addLine_("DELETE: " + folder->string());
            emptyFolder(*folder, withSubfolders);
        }
    }

    void emptyFolder(const fs::path& folder, bool withSubfolders) {
        std::vector<fs::path> files;
        std::vector<fs::path> subfolders;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeEc;
            if (it->symlink_status(typeEc).type() != fs::file_type::directory) {
                files.push_back(it->path());
            } else if (it->path().filename().string().front() != '.') {
                subfolders.push_back(it->path());
            }
        }
        for (const fs::path& file : files) {
            if (!removeWaiting(file)) {
                fail(7, format("ERROR: %s not deleted", file.string()));
            }
        }
        if (!withSubfolders) {
            return;
        }
        const RetryingRemove removeFolder = [this](const fs::path& p) { return removeWaiting(p); };
        for (const fs::path& sub : subfolders) {
            if (!RemoveTree(sub, removeFolder)) {
                fail(9, format("ERROR: %s not removed", sub.string()));
            }
        }
        if (!removeWaiting(folder)) {
            fail(8, format("ERROR: %s not removed", folder.string()));
        }
    }

    // prolog.sh through the shell, then the program prolog, each with the source and destination
    // folders as two arguments of their own.
    void runScripts(const std::string& stem) {
        const fs::path script = places_.source / (stem + ".sh");
        if (present(script)) {
            (void)RunProgram(places_.shell, {script.string(), places_.source.string(), destination_.string()},
                             places_.source);
        }
        const fs::path program = places_.source / stem;
        if (present(program)) {
            (void)RunProgram(program, {places_.source.string(), destination_.string()}, places_.source);
        }
        clock_.sleep(kSettle);
        showLog();
    }

    void showLog() {
        const fs::path log = places_.source / "setup.log";
        const auto bytes = platform::ReadFileBytes(log, platform::IniFile::kMaxFileBytes);
        if (bytes.status != platform::ReadStatus::Ok) {
            return;
        }
        std::size_t start = 0;
        while (start < bytes.bytes.size()) {
            auto end = bytes.bytes.find('\n', start);
            if (end == std::string::npos) {
                end = bytes.bytes.size();
            }
            std::string line = bytes.bytes.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            addLine_(line.substr(0, kLogLineLength));
            start = end + 1;
        }
        std::error_code ec;
        fs::remove(log, ec);
    }

    static bool copyOver(const fs::path& from, const fs::path& to) {
        std::error_code ec;
        if (fs::exists(to, ec) && fs::equivalent(from, to, ec)) {
            return true; // the uninstaller runs from the destination itself
        }
        return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    }

    void registerUninstaller() {
        if (!script_.has("UNINSTALL", "NAME")) {
            return;
        }
        const std::string name = script_.value("UNINSTALL", "NAME");
        if (!usableUninstallName(name)) {
            return; // already refused with a message
        }
        for (const char* logo : {"logo.bmp", "logo.png"}) {
            if (present(places_.source / logo)) {
                (void)copyOver(places_.source / logo, destination_ / logo);
            }
        }
        if (!present(places_.source / "uninstall.ini")) {
            return;
        }
        if (!copyOver(places_.source / "uninstall.ini", destination_ / "setup.ini")) {
            addLine_("ERROR: uninstall.ini not copied");
            return;
        }
        const fs::path uninstaller = destination_ / places_.program.filename();
        if (!copyOver(places_.program, uninstaller)) {
            addLine_("ERROR: setup.exe not copied");
            return;
        }
        // The uninstaller finds the destination below the same prefix.
        const std::string key = std::string(kUninstallKey) + "\\" + name;
        const std::string command =
            QuotedArgument(uninstaller.string()) + " --prefix " + QuotedArgument(places_.prefix.string());
        if (!registry_.setString(kUninstallHive, key, "DisplayName", name) ||
            !registry_.setString(kUninstallHive, key, "UninstallString", command) ||
            !WriteDesktopEntry(UninstallerMenuEntry(places_, name), "Uninstall " + name, uninstaller,
                               {"--prefix", places_.prefix.string()}, destination_)) {
            addLine_("ERROR: uninstall not created");
        }
    }

    // zipN is a program run in its folder; zipN.zip and zipN.tar.* are unpacked there.
    std::optional<fs::path> archiveOf(char digit) const {
        const std::string stem = std::string("zip") + digit;
        if (present(places_.source / stem)) {
            return places_.source / stem;
        }
        std::error_code ec;
        for (fs::directory_iterator it(places_.source, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string file = it->path().filename().string();
            if (file.rfind(stem + ".", 0) == 0 && IsUnpackableArchive(it->path())) {
                return it->path();
            }
        }
        return std::nullopt;
    }

    void runArchives() {
        if (error_ != 0) {
            addLine_(format("ERROR: %s not created", destination_.string()));
            return;
        }
        bool entered = false;
        for (char digit = '0'; digit <= '9'; ++digit) {
            const auto archive = archiveOf(digit);
            if (!archive) {
                continue;
            }
            std::error_code ec;
            if (!entered && !fs::is_directory(destination_, ec)) {
                fail(4, format("ERROR: %s not created", destination_.string()));
                return;
            }
            entered = true;
            if (!runArchive(*archive, digit)) {
                return;
            }
        }
    }

    bool runArchive(const fs::path& archive, char digit) {
        const std::string sub = script_.value("INSTALL", std::string("ZIP") + digit + "DIR");
        const auto folder = sub.empty() ? std::optional<fs::path>(destination_) : confined(sub, 2);
        if (!folder) {
            return false;
        }
        std::error_code ec;
        fs::create_directories(*folder, ec);
        const fs::path copy = *folder / archive.filename();
        addLine_("RUN: " + copy.string());
        if (IsUnpackableArchive(archive)) {
            std::string why;
            if (!UnpackArchive(archive, *folder, why)) {
                fail(3, format("ERROR: %s not unpacked", archive.filename().string()) + " (" + why + ")");
                return false;
            }
            return true;
        }
        if (!copyOver(archive, copy)) {
            fail(2, format("ERROR: %s not copied", copy.string()));
            return false;
        }
        const ProgramResult result = RunProgram(copy, {}, *folder);
        clock_.sleep(kSettle);
        if (!result.started || result.exitCode != 0) {
            fail(3, format("ERROR: %s not started", copy.string()));
            return false;
        }
        if (!removeWaiting(copy)) {
            fail(3, format("ERROR: %s not deleted", copy.string()));
            return false;
        }
        return true;
    }

    void createShortcuts() {
        for (const std::string& line : script_.numbered("INSTALL", "ICON")) {
            const auto entry = ParseShortcutEntry(line, true);
            if (!entry) {
                continue;
            }
            const auto target = confined(entry->target, 5);
            if (!target) {
                continue;
            }
            if (entry->name.find('/') != std::string::npos) {
                addLine_(format("ERROR: %s not created", entry->name));
                continue;
            }
            const fs::path file = shortcutFolder(entry->folder) / (entry->name + ".desktop");
            addLine_("ICON(" + std::string(FolderWord(entry->folder)) + "): " + file.string());
            std::error_code ec;
            if (!fs::exists(*target, ec)) {
                fail(5, format("ERROR: %s not found", target->string()));
                continue;
            }
            if (!WriteDesktopEntry(file, entry->name, *target, {}, target->parent_path())) {
                addLine_(format("ERROR: %s not created", file.string()));
            }
        }
    }

    const SetupScript& script_;
    const SetupPlaces& places_;
    fs::path destination_;
    platform::RegistryStore& registry_;
    platform::Clock& clock_;
    const LineSink& addLine_;
    int error_ = 0;
    bool destinationFound_ = false; // the destination was there before the run
};

void listSystemFolders(const SetupPlaces& places, std::vector<std::string>& lines) {
    std::array<char, 16> prefix{};
    for (const int folder : {kFolderDesktop, kFolderPrograms, kFolderStartMenu}) {
        std::snprintf(prefix.data(), prefix.size(), "SYSDIR%02Xh:", folder);
        const fs::path& path = folder == kFolderDesktop ? places.desktopFolder : places.applicationsFolder;
        lines.push_back(prefix.data() + path.string());
    }
}

} // namespace

int NextError(int current, int next) {
    if (next != 0 && (current == 0 || next == 2 || next == 3 || next == 4)) {
        return next;
    }
    return current;
}

fs::path UninstallerMenuEntry(const SetupPlaces& places, const std::string& name) {
    return places.applicationsFolder / ("Uninstall " + name + ".desktop");
}

std::optional<fs::path> InstalledPrefix(const SetupScript& script, const fs::path& source) {
    std::error_code ec;
    if (fs::exists(source / "uninstall.ini", ec)) {
        return std::nullopt; // a medium: it installs and registers an uninstaller
    }
    std::string dir = script.value("INSTALL", "DIR");
    std::replace(dir.begin(), dir.end(), '\\', '/');
    fs::path prefix = source;
    for (const fs::path& step : fs::path(dir).lexically_normal()) {
        if (!step.empty() && step != ".") {
            prefix = prefix.parent_path();
        }
    }
    std::string error;
    const auto destination = DestinationBelow(script, prefix, error);
    if (!destination || destination->lexically_normal() != source.lexically_normal()) {
        return std::nullopt;
    }
    return prefix;
}

std::optional<fs::path> DestinationBelow(const SetupScript& script, const fs::path& prefix,
                                         std::string& error) {
    const std::string dir = script.value("INSTALL", "DIR");
    if (!prefix.is_absolute()) {
        error = "ERROR: unknown destination directory (2)";
        return std::nullopt;
    }
    if (dir.empty()) {
        error = "ERROR: unknown destination directory (1)";
        return std::nullopt;
    }
    auto destination = ConfinedPath(prefix, dir);
    if (!destination || *destination == prefix) {
        error = "ERROR: " + dir + " refused: it leads outside " + prefix.string();
        return std::nullopt;
    }
    return destination;
}

SetupStart StartSetup(const SetupScript& script, const SetupPlaces& places, int systemLanguage) {
    SetupStart start;
    start.languages = script.languages();
    start.selected = SetupScript::ChooseLanguage(start.languages, systemLanguage);
    const bool debugListing = script.value("INSTALL", "OPTDEBUG") == "1";
    if (debugListing) {
        std::error_code ec;
        for (fs::directory_iterator it(places.source, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.front() != '.') {
                start.lines.push_back("FILE:" + name);
            }
        }
    }
    start.lines.push_back("SRC:" + places.source.string());
    std::string error;
    start.destination = DestinationBelow(script, places.prefix, error);
    if (!start.destination) {
        start.lines.push_back(error);
    }
    if (debugListing) {
        listSystemFolders(places, start.lines);
    }
    return start;
}

SetupOutcome RunSetup(const SetupScript& script, const SetupPlaces& places, const fs::path& destination,
                      const std::optional<std::string>& languageName, platform::RegistryStore& registry,
                      platform::Clock& clock, const LineSink& addLine) {
    Run run(script, places, destination, registry, clock, addLine);
    try {
        run.install();
    } catch (const std::exception&) {
        run.fail(kErrorException, "ERROR: exception");
    }
    SetupOutcome outcome;
    outcome.closeText = script.texts(languageName, "").close;
    try {
        run.writeRegistry(script.closeSection(languageName), false);
    } catch (const std::exception&) {
        run.fail(kErrorException, "ERROR: exception");
    }
    outcome.error = run.error();
    addLine(outcome.error == 0 ? std::string("FINISHED")
                               : "ABORTED (ERR=" + std::to_string(outcome.error) + ")");
    return outcome;
}

} // namespace tolvan::setup
