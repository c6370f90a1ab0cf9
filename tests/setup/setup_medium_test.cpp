#include "platform/file_io.h"
#include "setup/program_runner.h"
#include "setup/setup_run.h"
#include "setup/setup_script.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tolvan::setup {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Captured {
    int exitCode = -1;
    std::string output;
};

// Runs program with args, its stdout and stderr into a file of the folder.
Captured runCaptured(const fs::path& folder, const fs::path& program, std::vector<std::string> args) {
    const fs::path out = folder / "output.txt";
    args.insert(args.begin(),
                {"-c", "out=$1; shift; exec \"$@\" > \"$out\" 2>&1", "sh", out.string(), program.string()});
    const ProgramResult r = RunProgram("/bin/sh", args, folder);
    return {r.exitCode, platform::ReadFileBytes(out, 1U << 20U).bytes};
}

// The medium of this build installs a Tolvan that starts, and its uninstaller removes it again.
TEST(SetupMedium, InstallsAStartingTolvanThatItsUninstallerRemoves) {
    const tolvan::test::TempDir dir;
    const Captured built =
        runCaptured(dir.path(), TOLVAN_CMAKE, {"--build", TOLVAN_BUILD_DIR, "--target", "package"});
    ASSERT_EQ(built.exitCode, 0) << built.output;
    const fs::path medium = fs::path(TOLVAN_BUILD_DIR) / "medium";
    for (const char* file :
         {"setup", "setup.ini", "uninstall.ini", "version.txt", "logo.png", "zip0.tar.gz"}) {
        EXPECT_TRUE(fs::exists(medium / file)) << file;
    }

    const fs::path home = dir.path() / "home";
    const fs::path registry = dir.path() / "registry";
    const fs::path prefix = dir.path() / "prefix";
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, fs::path>>{
             {"HOME", home},
             {"XDG_DATA_HOME", home / "share"},
             {"XDG_CONFIG_HOME", home / "config"},
             {"XDG_DESKTOP_DIR", home / "Desktop"},
             {"TOLVAN_REGISTRY_USER", registry / "user.ini"},
             {"TOLVAN_REGISTRY_MACHINE", registry / "machine.ini"},
             {"QT_QPA_PLATFORM", "offscreen"}}) {
        ::setenv(name, value.c_str(), 1); // NOLINT(concurrency-mt-unsafe): before any thread
    }
    ::unsetenv("TOLVAN_DATA_DIR");

    const Captured installed =
        runCaptured(dir.path(), medium / "setup", {"--headless", "--prefix", prefix.string()});
    ASSERT_EQ(installed.exitCode, 0) << installed.output;
    EXPECT_THAT(installed.output, HasSubstr("FINISHED"));
    const fs::path dest = prefix / "tolvan";

    const Captured version = runCaptured(dir.path(), dest / "bin" / "tolvan", {"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.output;
    EXPECT_THAT(version.output, HasSubstr(ReadVersionLine(medium / "version.txt")));
    const Captured settings = runCaptured(dir.path(), dest / "bin" / "tolvan-cli", {"settings", "show"});
    EXPECT_EQ(settings.exitCode, 0) << settings.output;
    EXPECT_TRUE(fs::exists(home / "share" / "applications" / "Tolvan.desktop"));
    EXPECT_TRUE(fs::exists(home / "share" / "applications" / "Uninstall Tolvan.desktop"));
    EXPECT_THAT(platform::ReadFileBytes(registry / "user.ini", 1U << 20U).bytes,
                HasSubstr("Uninstall\\Tolvan]"));

    const Captured removed =
        runCaptured(dir.path(), dest / "setup", {"--headless", "--prefix", prefix.string()});
    ASSERT_EQ(removed.exitCode, 0) << removed.output;
    EXPECT_FALSE(fs::exists(dest));
    EXPECT_FALSE(fs::exists(home / "share" / "applications" / "Tolvan.desktop"));
    EXPECT_FALSE(fs::exists(home / "share" / "applications" / "Uninstall Tolvan.desktop"));
    EXPECT_THAT(platform::ReadFileBytes(registry / "machine.ini", 1U << 20U).bytes,
                ::testing::Not(HasSubstr("Uninstall\\Tolvan]")));
    EXPECT_THAT(platform::ReadFileBytes(registry / "user.ini", 1U << 20U).bytes,
                ::testing::Not(HasSubstr("Uninstall\\Tolvan]")));

    // Started by hand without --prefix, the uninstaller still removes the folder it lives in.
    ASSERT_EQ(runCaptured(dir.path(), medium / "setup", {"--headless", "--prefix", prefix.string()}).exitCode,
              0);
    const Captured byHand = runCaptured(dir.path(), dest / "setup", {"--headless"});
    ASSERT_EQ(byHand.exitCode, 0) << byHand.output;
    EXPECT_THAT(byHand.output, HasSubstr("DELETE: " + dest.string()));
    EXPECT_FALSE(fs::exists(dest)) << byHand.output;
    EXPECT_FALSE(fs::exists(home / ".local" / "tolvan"));
}

} // namespace
} // namespace tolvan::setup
