// tolvan-cli settings-table for the K5000 and the r2, end to end against tester-sim on a
// pseudo-terminal: saved, edited in one field, shown, written, saved again and compared.
#include "cli/exit_codes.h"
#include "tests/cli/cli_process.h"
#include "tests/sim/tester_sim_process.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tolvan::cli {
namespace {

TEST(SettingsTableFamilies, SaveEditLoadSaveAndDiffShowExactlyTheEditedField) {
    struct Case {
        std::string config;
        std::string firstLine;
        std::string line; // the edited line as saved, and as edited
        std::string edited;
        std::string difference;
        std::string written;
    };
    for (const Case& c :
         std::vector<Case>{{"k5000_changer.ini", "[K5000]\n", "tabelle35=60\n", "tabelle35=55\n",
                            "tabelle35 (table 40 byte 16, maximum number R): 60 -> 55",
                            "TablesWritten: [34, 37, 43, 25, 40, 36]"},
                           {"r2_changer.ini", "[R2]\n", "t50.19=90\n", "t50.19=80\n",
                            "table 50 byte 19 (maximum number A): 90 -> 80", "TablesWritten: [50, 51]"}}) {
        SCOPED_TRACE(c.config);
        tolvan::test::TempDir dir;
        std::filesystem::create_directories(dir.path() / "base");
        std::filesystem::copy(std::string(TOLVAN_TEST_SOURCE_DIR) + "/resources/Textfiles",
                              dir.path() / "base" / "Textfiles");
        sim::test::TesterSimProcess sim({"--config",
                                         std::string(TOLVAN_TEST_SOURCE_DIR) + "/sim/examples/" + c.config,
                                         "--link", (dir.path() / "tester").string()});
        ASSERT_FALSE(sim.line().empty());
        const auto run = [&dir](const std::string& args) {
            return test::RunCli(args + " --port " + (dir.path() / "tester").string() + " --base-dir " +
                                (dir.path() / "base").string());
        };
        const auto file = [&dir](const std::string& name) { return (dir.path() / name).string(); };

        const test::CliRun saved = run("settings-table save " + file("a.BIN"));
        ASSERT_EQ(saved.status, ExitSuccess) << saved.out;
        std::string text = dir.read("a.BIN");
        ASSERT_TRUE(text.starts_with(c.firstLine)) << text;
        const std::size_t at = text.find(c.line);
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, c.line.size(), c.edited);
        dir.write("b.BIN", text);

        const test::CliRun shown = run("settings-table load " + file("b.BIN"));
        EXPECT_EQ(shown.status, ExitSuccess) << shown.out;
        EXPECT_NE(shown.out.find("1 field(s) differ"), std::string::npos) << shown.out;
        EXPECT_NE(shown.out.find(c.difference), std::string::npos) << shown.out;
        sim.send("ledger\n");
        EXPECT_EQ(sim.line().find("tables_written"), std::string::npos) << "nothing written without --yes";

        const test::CliRun loaded = run("settings-table load --yes " + file("b.BIN"));
        EXPECT_EQ(loaded.status, ExitSuccess) << loaded.out;
        EXPECT_NE(loaded.out.find(c.written), std::string::npos) << loaded.out;

        ASSERT_EQ(run("settings-table save " + file("c.BIN")).status, ExitSuccess);
        EXPECT_EQ(dir.read("c.BIN"), text) << "the changer holds the file now";
        const test::CliRun diff = test::RunCli("settings-table diff " + file("a.BIN") + " " + file("c.BIN"));
        EXPECT_EQ(diff.status, ExitSuccess) << diff.out;
        EXPECT_NE(diff.out.find("1 field(s) differ\n  " + c.difference), std::string::npos) << diff.out;
    }
}

// A number too large for its field is refused with the file, never read as 0 and written.
TEST(SettingsTableFamilies, ANumberTooLargeForItsFieldNamesItsLineAndFieldAndNothingIsWritten) {
    struct Case {
        std::string config;
        std::string line; // as saved, then made too large
        std::string edited;
        std::string says;
    };
    const std::string huge = "99999999999999999999";
    for (const Case& c : std::vector<Case>{
             {"v30_changer.ini", "\n#5\n", "\n#" + huge + "\n",
              "line 5 (\"#" + huge +
                  "\"): table 24 byte 3 (hopper value 3) takes a number 0..255: nothing changed"},
             {"k5000_changer.ini", "tabelle1=2\n", "tabelle1=" + huge + "\n",
              "line 2 (\"tabelle1=" + huge +
                  "\"): tabelle1 (table 25 byte 0, coin combination) takes a number"},
             {"r2_changer.ini", "t50.2=9\n", "t50.2=" + huge + "\n",
              "line 4 (\"t50.2=" + huge + "\"): table 50 byte 2 (tube options, currency code) takes"},
             {"v30_changer.ini", "\nVersion 1", "\n", "it ends before line 68 (\"Version 1\")"}}) {
        SCOPED_TRACE(c.config + " " + c.edited);
        tolvan::test::TempDir dir;
        sim::test::TesterSimProcess sim({"--config",
                                         std::string(TOLVAN_TEST_SOURCE_DIR) + "/sim/examples/" + c.config,
                                         "--link", (dir.path() / "tester").string()});
        ASSERT_FALSE(sim.line().empty());
        const auto run = [&dir](const std::string& args) {
            return test::RunCli(args + " --port " + (dir.path() / "tester").string() + " --base-dir " +
                                dir.path().string());
        };
        ASSERT_EQ(run("settings-table save " + (dir.path() / "a.BIN").string()).status, ExitSuccess);
        std::string text = dir.read("a.BIN");
        const std::size_t at = text.find(c.line);
        ASSERT_NE(at, std::string::npos) << text;
        dir.write("b.BIN", text.replace(at, c.line.size(), c.edited));
        const std::string edited = (dir.path() / "b.BIN").string();
        for (const test::CliRun& r :
             {run("settings-table load --yes " + edited),
              test::RunCli("settings-table diff " + (dir.path() / "a.BIN").string() + " " + edited)}) {
            EXPECT_EQ(r.status, ExitData) << r.out;
            EXPECT_NE(r.out.find(edited + ": " + c.says), std::string::npos) << r.out;
        }
        sim.send("ledger\n");
        EXPECT_EQ(sim.line().find("tables_written"), std::string::npos) << "nothing was written";
    }
}

} // namespace
} // namespace tolvan::cli
