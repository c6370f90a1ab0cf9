// tolvan-cli's changer service commands end to end against tester-sim's V20/V30 changer on a
// pseudo-terminal: a settings file saved, edited in one field, loaded and saved again.
#include "cli/exit_codes.h"
#include "tests/cli/cli_process.h"
#include "tests/sim/tester_sim_process.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tolvan::cli {
namespace {

// tester-sim with the example V30 changer; a base folder with the shipped text files and settings
// (the unlock keys).
struct V30Bus {
    V30Bus() {
        std::filesystem::create_directories(dir.path() / "base");
        std::filesystem::copy(std::string(TOLVAN_TEST_SOURCE_DIR) + "/resources/Textfiles",
                              dir.path() / "base" / "Textfiles");
        sim = std::make_unique<sim::test::TesterSimProcess>(std::vector<std::string>{
            "--config", std::string(TOLVAN_TEST_SOURCE_DIR) + "/sim/examples/v30_changer.ini", "--link",
            (dir.path() / "tester").string()});
        ready = !sim->line().empty();
    }
    [[nodiscard]] test::CliRun run(const std::string& args) const {
        return test::RunCli(args + " --port " + (dir.path() / "tester").string() + " --base-dir " +
                            (dir.path() / "base").string());
    }
    [[nodiscard]] std::string file(const std::string& name) const { return (dir.path() / name).string(); }
    std::string control(const std::string& command) {
        sim->send(command + "\n");
        return sim->line();
    }
    tolvan::test::TempDir dir;
    std::unique_ptr<sim::test::TesterSimProcess> sim;
    bool ready = false;
};

TEST(SettingsTable, SaveEditLoadSaveAndDiffShowsExactlyTheEditedField) {
    V30Bus bus;
    ASSERT_TRUE(bus.ready);
    const test::CliRun saved = bus.run("settings-table save " + bus.file("a.BIN"));
    ASSERT_EQ(saved.status, ExitSuccess) << saved.out;
    std::string text = bus.dir.read("a.BIN");
    ASSERT_TRUE(text.starts_with("Tolvan\n")) << text;
    // Line 21 of the file: table 35 byte 11, the maximum number of tube L.
    std::size_t at = 0;
    for (int line = 1; line < 21; ++line) {
        at = text.find('\n', at) + 1;
    }
    text.replace(at, text.find('\n', at) - at, "#99");
    bus.dir.write("b.BIN", text);

    const test::CliRun shown = bus.run("settings-table load " + bus.file("b.BIN"));
    EXPECT_EQ(shown.status, ExitSuccess) << shown.out;
    EXPECT_NE(shown.out.find("table 35 byte 11 (maximum number L): 139 -> 99"), std::string::npos)
        << shown.out;
    EXPECT_EQ(bus.control("ledger").find("tables_written"), std::string::npos)
        << "nothing written without --yes";

    const test::CliRun loaded = bus.run("settings-table load --yes " + bus.file("b.BIN"));
    EXPECT_EQ(loaded.status, ExitSuccess) << loaded.out;
    EXPECT_NE(loaded.out.find("TablesWritten: [24, 26, 25, 30, 35, 34]"), std::string::npos) << loaded.out;

    ASSERT_EQ(bus.run("settings-table save " + bus.file("c.BIN")).status, ExitSuccess);
    const test::CliRun diff =
        test::RunCli("--json settings-table diff " + bus.file("a.BIN") + " " + bus.file("c.BIN"));
    EXPECT_EQ(diff.status, ExitSuccess) << diff.out;
    EXPECT_NE(
        diff.out.find("\"Differences\": [{\"Field\": \"table 35 byte 11 (maximum number L)\", \"Before\": "
                      "139, \"After\": 99}]"),
        std::string::npos)
        << diff.out;
}

TEST(SettingsTable, AForeignFileAndABrokenTransferAreNamed) {
    V30Bus bus;
    ASSERT_TRUE(bus.ready);
    bus.dir.write("k5000.BIN", "[K5000]\ntabelle1=3\n");
    const test::CliRun foreign = bus.run("settings-table load --yes " + bus.file("k5000.BIN"));
    EXPECT_EQ(foreign.status, ExitData) << foreign.out;
    EXPECT_NE(foreign.out.find("is no V20/V30 settings file"), std::string::npos) << foreign.out;
    EXPECT_EQ(bus.control("ledger").find("tables_written"), std::string::npos);

    ASSERT_EQ(bus.run("settings-table save " + bus.file("a.BIN")).status, ExitSuccess);
    std::string text = bus.dir.read("a.BIN");
    text.replace(text.find("#15\n"), 4, "#16\n"); // hopper basis value
    bus.dir.write("b.BIN", text);
    // The load reads the identification and seven tables first (one REQ TO SEND each), then each
    // table written takes two: the fourth table's first is refused.
    EXPECT_EQ(bus.control("ftl deny 1 after 14"), "ok");
    const test::CliRun broken = bus.run("settings-table load --yes " + bus.file("b.BIN"));
    EXPECT_EQ(broken.status, ExitDevice) << broken.out;
    EXPECT_NE(broken.out.find("table 30 was not written"), std::string::npos) << broken.out;
    EXPECT_NE(broken.out.find("mix of old and new tables"), std::string::npos) << broken.out;
    const std::string ledger = bus.control("ledger");
    EXPECT_NE(ledger.find("\"tables_written\": {\"2F\": 1, \"30\": 1, \"31\": 1}"), std::string::npos)
        << ledger;
}

// A changer that falls silent while its tables are read (at the identification, the second
// table, the last) gets nothing written: the load reads all seven tables before it writes.
TEST(SettingsTable, NothingIsWrittenAfterAReadingThatDidNotBringEveryTable) {
    V30Bus bus;
    ASSERT_TRUE(bus.ready);
    ASSERT_EQ(bus.run("settings-table save " + bus.file("a.BIN")).status, ExitSuccess);
    for (const int request : {1, 3, 8}) {
        SCOPED_TRACE("silent from REQ TO SEND " + std::to_string(request));
        EXPECT_EQ(bus.control("ftl silence 1000 after " + std::to_string(request - 1)), "ok");
        const test::CliRun r = bus.run("settings-table load --yes " + bus.file("a.BIN"));
        EXPECT_EQ(r.status, ExitDevice) << r.out;
        EXPECT_NE(r.out.find("could not all be read"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("nothing was done"), std::string::npos) << r.out;
        EXPECT_EQ(bus.control("ledger").find("tables_written"), std::string::npos);
        EXPECT_EQ(bus.control("ftl silence 0"), "ok");
    }
}

TEST(Diag, ReadsTheChangersRecordsWithAFaultSetAtTheChanger) {
    V30Bus bus;
    ASSERT_TRUE(bus.ready);
    EXPECT_EQ(bus.control("ftl status 7 128"), "ok");
    const test::CliRun r = bus.run("--json diag --count 2");
    EXPECT_EQ(r.status, ExitSuccess) << r.out;
    EXPECT_NE(r.out.find("\"Sensor 100%\": [1, 0, 0, 0]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"Cycle\": 2"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"CP4 cash signal\": \"OFF\""), std::string::npos) << r.out;
}

// Once the Tester or the changer is gone a cycle shows no reading, never the last one again.
TEST(Diag, ACycleWithoutARecordSaysSoAndFailsTheRun) {
    struct Case {
        const char* gone; // control command, or "" for the end of tester-sim itself
        int exit;
        const char* says;
    };
    const Case cases[] = {
        {"unplug tester", ExitTester, "stopped: 2001: no Tester answers on "},
        {"", ExitTester, "stopped: 2001: no Tester answers on "},
        {"unplug changer", ExitDevice, "stopped after 5 cycles in a row without a record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gone);
        V30Bus bus;
        ASSERT_TRUE(bus.ready);
        test::CliProcess cli("diag --count 20 --port " + (bus.dir.path() / "tester").string() +
                             " --base-dir " + (bus.dir.path() / "base").string());
        ASSERT_TRUE(cli.waitFor("Cycle 2", 20000)) << cli.output();
        if (*c.gone != '\0') {
            ASSERT_EQ(bus.control(c.gone), "ok");
        } else {
            bus.sim->stop();
        }
        EXPECT_EQ(cli.waitExit(60000), c.exit) << cli.output();
        const std::string& out = cli.output();
        const std::size_t failed = out.find(": no reading: ");
        ASSERT_NE(failed, std::string::npos) << out;
        EXPECT_EQ(out.find("Sensor 100%", failed), std::string::npos) << "no stale reading\n" << out;
        EXPECT_NE(out.find(c.says, failed), std::string::npos) << out;
    }
}

} // namespace
} // namespace tolvan::cli
