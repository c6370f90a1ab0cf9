/*
 * Builds a throwaway installation inside a temporary folder and runs the setup code in it. The
 * write helpers fill the medium and the destination, run() and runFrom() load the script and carry
 * out the setup, and contains() and tree() look at what came out. The recorded lines are shared
 * state: a run replaces those of the run before.
 */
#include "tests/setup/setup_fixture.h"

#include <algorithm>
#include <archive.h>
#include <archive_entry.h>

namespace tolvan::setup::test {

namespace fs = std::filesystem;

// dir_ is declared last in the class and so is built after registry, which means root() cannot be
// used in the initializer list. The registry begins with empty paths and gets its real ones in the
// body.
SetupFixture::SetupFixture() : registry(fs::path{}, fs::path{}) {
    places.source = root() / "medium dir";
    places.prefix = root() / "prefix";
    places.desktopFolder = root() / "Desktop";
    places.applicationsFolder = root() / "applications";
    registry = platform::RegistryStore(root() / "registry" / "user.ini", root() / "registry" / "machine.ini");
    fs::create_directories(places.source);
    fs::create_directories(places.prefix);
    places.program = writeProgram("setup", "exit 0\n");
}

// The path may climb out of the medium: ../prefix names the prefix folder beside it.
fs::path SetupFixture::writeSource(std::string_view relative, std::string_view bytes) const {
    return dir_.write("medium dir/" + std::string(relative), bytes);
}

fs::path SetupFixture::writeDestination(std::string_view relative, std::string_view bytes) const {
    return dir_.write("prefix/Tolvan/" + std::string(relative), bytes);
}

fs::path SetupFixture::writeProgram(std::string_view relative, std::string_view body) const {
    const fs::path p = writeSource(relative, "#!/bin/sh\n" + std::string(body));
    fs::permissions(p, fs::perms::owner_exec, fs::perm_options::add);
    return p;
}

void SetupFixture::writeTarGz(std::string_view name,
                              const std::vector<std::pair<std::string, std::string>>& files) const {
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax_restricted(a);
    archive_write_open_filename(a, (places.source / name).c_str());
    for (const auto& [path, bytes] : files) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, path.c_str());
        // The tar header holds the size and goes out before the data, so the size has to be set
        // first.
        archive_entry_set_size(e, static_cast<la_int64_t>(bytes.size()));
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0755);
        archive_write_header(a, e);
        archive_write_data(a, bytes.data(), bytes.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

SetupOutcome SetupFixture::run() {
    return runFrom(places.source, places.program);
}

SetupOutcome SetupFixture::runFrom(const fs::path& source, const fs::path& program) {
    // Works on a copy, so places keeps its own medium and program for later calls.
    SetupPlaces at = places;
    at.source = source;
    at.program = program;
    const SetupScript script = SetupScript::Load(source / "setup.ini");
    const SetupStart start = StartSetup(script, at, 0x09);
    lines = start.lines;
    if (!start.destination) {
        // Marks a start without a destination; RunSetup is not called.
        return {-1, ""};
    }
    const auto language =
        start.selected ? std::optional<std::string>(start.languages[*start.selected].name) : std::nullopt;
    return RunSetup(script, at, *start.destination, language, registry, clock,
                    [this](const std::string& line) { lines.push_back(line); });
}

bool SetupFixture::contains(std::string_view line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<std::string> SetupFixture::tree(const fs::path& below) const {
    std::vector<std::string> out;
    std::error_code ec;
    // A folder that does not exist sets ec and gives an empty list instead of an exception. Links
    // to folders are listed but not entered.
    for (fs::recursive_directory_iterator it(below, ec), end; !ec && it != end; it.increment(ec)) {
        out.push_back(fs::relative(it->path(), below).string());
    }
    // The iteration order is unspecified, so sorting lets the tests compare exact lists.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace tolvan::setup::test
