#pragma once

#include "platform/fake_clock.h"
#include "platform/registry_store.h"
#include "setup/setup_run.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::setup::test {

// A medium folder (with a space in its name, so arguments must stay whole), a prefix, the two
// shortcut folders and both registry hives below one temporary folder, on virtual time.
class SetupFixture {
public:
    SetupFixture();

    [[nodiscard]] const std::filesystem::path& root() const { return dir_.path(); }
    [[nodiscard]] std::filesystem::path destination() const { return places.prefix / "Tolvan"; }
    std::filesystem::path writeSource(std::string_view relative, std::string_view bytes) const;
    std::filesystem::path writeDestination(std::string_view relative, std::string_view bytes) const;
    // An executable shell script in the medium.
    std::filesystem::path writeProgram(std::string_view relative, std::string_view body) const;
    // A .tar.gz in the medium holding the given files.
    void writeTarGz(std::string_view name,
                    const std::vector<std::pair<std::string, std::string>>& files) const;

    // Runs setup.ini of the medium (or of another source folder) into its destination.
    SetupOutcome run();
    SetupOutcome runFrom(const std::filesystem::path& source, const std::filesystem::path& program);

    [[nodiscard]] bool contains(std::string_view line) const;
    // Every file and folder below the root, relative, sorted.
    [[nodiscard]] std::vector<std::string> tree(const std::filesystem::path& below) const;

    SetupPlaces places;
    platform::RegistryStore registry;
    platform::FakeClock clock;
    std::vector<std::string> lines;

private:
    tolvan::test::TempDir dir_;
};

} // namespace tolvan::setup::test
