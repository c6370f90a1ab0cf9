// End to end: tolvan-cli records the virtual Tester's monitor stream over a pseudo-terminal, and the
// files it writes decode back to the same number of records.
#include "cli/exit_codes.h"
#include "tests/cli/cli_process.h"
#include "tests/sim/tester_sim_process.h"
#include "tests/support/temp_dir.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

using tolvan::cli::test::CliProcess;

constexpr int kDeadlineMs = 60000;

std::string run(const std::string& args) {
    return tolvan::cli::test::RunCli(args).out;
}

long long number(const std::string& json, const std::string& key) {
    std::smatch m;
    const std::regex re("\"" + key + "\": ([0-9]+)");
    return std::regex_search(json, m, re) ? std::stoll(m[1]) : -1;
}

long long decodedRecords(const std::filesystem::path& file) {
    return number(run("monitor decode --json " + file.string()), "Records");
}

// Reads the progress lines ("records N, errors E, files F") until N reaches at least n.
long long waitForRecords(CliProcess& cli, long long n) {
    const std::regex progress("^records ([0-9]+),");
    for (std::string l = cli.line(kDeadlineMs); !l.empty(); l = cli.line(kDeadlineMs)) {
        std::smatch m;
        if (std::regex_search(l, m, progress) && std::stoll(m[1]) >= n) {
            return std::stoll(m[1]);
        }
    }
    return -1;
}

struct MonitorRecordE2e : ::testing::Test {
    MonitorRecordE2e() : sim({"--config", config.string(), "--link", link.string()}) {}
    [[nodiscard]] std::string args(const std::string& mode, const std::string& more = "") const {
        return "monitor record --port " + link.string() + " --mode " + mode + " --dir " +
               dir.path().string() + " " + more;
    }

    tolvan::test::TempDir dir;
    std::filesystem::path config = dir.write("sim.ini", "[tester]\nmonitor_rate = 20\n");
    std::filesystem::path link = dir.path() / "tester";
    tolvan::sim::test::TesterSimProcess sim;
};

TEST_F(MonitorRecordE2e, RecordsTheVirtualTestersStreamIntoFilesThatDecode) {
    ASSERT_FALSE(sim.line().empty());
    for (const char* mode : {"intermediate", "long-term"}) {
        SCOPED_TRACE(mode);
        const std::string out = run(args(mode, "--json --duration 1"));
        const long long records = number(out, "Records");
        EXPECT_GT(records, 100) << out;
        EXPECT_EQ(number(out, "Errors"), 0) << out;
        std::smatch file;
        ASSERT_TRUE(std::regex_search(out, file, std::regex("\"Files\": \\[\"([^\"]+)\"")));
        const std::string decoded = run("monitor decode --format json " + file[1].str());
        EXPECT_EQ(number(decoded, "Records"), records) << decoded.substr(0, 200);
        EXPECT_EQ(number(decoded, "DamagedRecords"), 0);
    }
}

// A factory gate on a recording of the virtual Tester: clean, then with one answer streamed late.
TEST_F(MonitorRecordE2e, AnalyseGatesOnAnInjectedLateAnswerAndNamesItsRow) {
    ASSERT_FALSE(sim.line().empty());
    const auto recordAndAnalyse = [&] {
        const std::string out = run(args("intermediate", "--json --duration 1"));
        std::smatch file;
        EXPECT_TRUE(std::regex_search(out, file, std::regex("\"Files\": \\[\"([^\"]+)\"")));
        return tolvan::cli::test::RunCli("monitor analyse " + file[1].str());
    };
    const auto clean = recordAndAnalyse();
    EXPECT_EQ(clean.status, 0) << clean.out;

    sim.send("monitor late\n");
    ASSERT_EQ(sim.line(), "ok");
    const auto late = recordAndAnalyse();
    EXPECT_EQ(late.status, tolvan::cli::ExitDevice) << late.out;
    EXPECT_TRUE(
        std::regex_search(late.out, std::regex("row [0-9]+  error  late answer: [0-9]+ us, limit 5000 us")))
        << late.out;
}

TEST_F(MonitorRecordE2e, RefusesAFolderItCannotWriteBeforeRecording) {
    ASSERT_FALSE(sim.line().empty());
    for (const char* mode : {"continuous", "intermediate", "long-term"}) {
        SCOPED_TRACE(mode);
        // Not even root may create a file in /proc.
        CliProcess cli("monitor record --port " + link.string() + " --mode " + mode +
                       " --dir /proc --duration 2");
        EXPECT_EQ(cli.waitExit(kDeadlineMs), 6) << cli.output();
        EXPECT_NE(cli.output().find("cannot record into /proc: "), std::string::npos) << cli.output();
        EXPECT_EQ(cli.output().find("Recorded"), std::string::npos) << cli.output();
    }
}

TEST_F(MonitorRecordE2e, AFailedWriteEndsTheRecordingAtOnceWithAnError) {
    ASSERT_FALSE(sim.line().empty());
    for (const char* mode : {"continuous", "long-term"}) {
        SCOPED_TRACE(mode);
        // Files may not grow past 1 KB; the write fails (the signal it would raise is ignored).
        CliProcess cli(args(mode, "--duration 600"), "trap '' XFSZ; ulimit -f 2");
        EXPECT_EQ(cli.waitExit(kDeadlineMs), 6) << cli.output();
        EXPECT_NE(cli.output().find("cannot write " + dir.path().string()), std::string::npos)
            << cli.output();
        EXPECT_NE(cli.output().find("File too large"), std::string::npos) << cli.output();
        // What the summary says was kept is what the file holds.
        std::smatch m;
        ASSERT_TRUE(
            std::regex_search(cli.output(), m,
                              std::regex("Recorded ([0-9]+) records \\([0-9]+ errors\\)(, ([0-9]+) of "
                                         "them in the files)?\n  ([^\n]+)\n")))
            << cli.output();
        EXPECT_EQ(decodedRecords(m[4].str()), std::stoll(m[3].matched ? m[3].str() : m[1].str()))
            << cli.output();
    }
}

TEST_F(MonitorRecordE2e, ATesterOrAFolderGoneDuringTheRecordingFailsIt) {
    ASSERT_FALSE(sim.line().empty());
    struct Case {
        const char* mode;
        const char* gone; // "unplug tester" before, "tester" or "folder" once recording
        int exit;
        const char* says;
    };
    const Case cases[] = {
        {"continuous", "unplug tester", tolvan::cli::ExitTester, "2001: no Tester answers on "},
        {"long-term", "unplug tester", tolvan::cli::ExitTester, "2001: no Tester answers on "},
        {"continuous", "tester", tolvan::cli::ExitTester, "stopped answering during the recording"},
        {"continuous", "folder", tolvan::cli::ExitData, "Monitor.BIN was removed while recording"},
        {"long-term", "folder", tolvan::cli::ExitData, "MDBMon0.bin was removed while recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.gone);
        const std::filesystem::path folder = dir.path() / "rec";
        std::filesystem::create_directories(folder);
        const bool before = std::string(c.gone) == "unplug tester";
        if (before) {
            sim.send("unplug tester\n");
            ASSERT_EQ(sim.line(), "ok");
        }
        CliProcess cli("monitor record --port " + link.string() + " --mode " + c.mode + " --dir " +
                       folder.string() + " --duration 4");
        if (!before) {
            ASSERT_GE(waitForRecords(cli, 100), 100) << cli.output();
            if (std::string(c.gone) == "tester") {
                sim.send("unplug tester\n");
                ASSERT_EQ(sim.line(), "ok");
            } else {
                std::filesystem::remove_all(folder);
            }
        }
        EXPECT_EQ(cli.waitExit(kDeadlineMs), c.exit) << cli.output();
        EXPECT_NE(cli.output().find(c.says), std::string::npos) << cli.output();
        sim.send("replug tester\n");
        ASSERT_EQ(sim.line(), "ok");
        std::filesystem::remove_all(folder);
    }
}

TEST_F(MonitorRecordE2e, AnAbruptEndKeepsTheRecordingOnDisk) {
    ASSERT_FALSE(sim.line().empty());
    struct Case {
        const char* mode;
        int signal;
        int exit;
        const char* file;
    };
    const Case cases[] = {
        {"continuous", SIGKILL, 128 + SIGKILL, "Monitor.BIN"},
        {"long-term", SIGKILL, 128 + SIGKILL, "MDBMon0.bin"},
        {"continuous", SIGHUP, 0, "Monitor-1.BIN"},
        {"long-term", SIGHUP, 0, "MDBMon1.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " signal " + std::to_string(c.signal));
        CliProcess cli(args(c.mode, "--duration 600"));
        const long long seen = waitForRecords(cli, 200);
        ASSERT_GE(seen, 200) << cli.output();
        cli.signal(c.signal);
        ASSERT_EQ(cli.waitExit(kDeadlineMs), c.exit) << cli.output();
        const long long onDisk = decodedRecords(dir.path() / c.file);
        EXPECT_GE(onDisk, 100) << "what was recorded before the end is in the file";
        if (c.exit == 0) {
            std::smatch m;
            ASSERT_TRUE(std::regex_search(cli.output(), m, std::regex("Recorded ([0-9]+) records")));
            EXPECT_EQ(onDisk, std::stoll(m[1])) << cli.output();
        }
    }
}

TEST_F(MonitorRecordE2e, ANameTakenByADanglingLinkIsLeftAlone) {
    ASSERT_FALSE(sim.line().empty());
    for (const auto& [mode, taken, written] :
         {std::array<std::string, 3>{"intermediate", "Monitor.BIN", "Monitor-1.BIN"},
          std::array<std::string, 3>{"long-term", "MDBMon0.bin", "MDBMon1.bin"}}) {
        SCOPED_TRACE(mode);
        std::filesystem::create_symlink(dir.path() / ("gone-" + mode), dir.path() / taken);
        const std::string out = run(args(mode, "--json --duration 1"));
        EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / taken)) << out;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / ("gone-" + mode))) << out;
        EXPECT_NE(out.find("\"" + (dir.path() / written).string() + "\""), std::string::npos) << out;
    }
}

// A Tester that goes quiet: more than 115 empty reads stop a long-term recording, which starts
// again one tick later and records again once the Tester streams.
TEST_F(MonitorRecordE2e, ASilentTesterRestartsTheLongTermRecordingAndSaysSo) {
    ASSERT_FALSE(sim.line().empty());
    CliProcess cli(args("long-term", "--duration 600"));
    ASSERT_GE(waitForRecords(cli, 200), 200) << cli.output();
    sim.send("unplug tester\n");
    // Two progress lines with the same count: the stream has stopped.
    long long last = -1;
    for (long long now = waitForRecords(cli, 0); now != last; now = waitForRecords(cli, 0)) {
        ASSERT_GE(now, 0) << cli.output();
        last = now;
    }
    // Back on power the Tester is out of monitor mode: the bus stays silent until the restart.
    sim.send("replug tester\n");
    ASSERT_TRUE(cli.waitFor("the recording stops", kDeadlineMs)) << cli.output();
    ASSERT_TRUE(cli.waitFor("the recording starts again", kDeadlineMs)) << cli.output();
    EXPECT_GT(waitForRecords(cli, last + 200), last) << cli.output();
    cli.signal(SIGTERM);
    ASSERT_EQ(cli.waitExit(kDeadlineMs), 0) << cli.output();
    EXPECT_NE(cli.output().find("restarted 1 time after silence"), std::string::npos) << cli.output();
    EXPECT_GE(decodedRecords(dir.path() / "MDBMon0.bin"), 200);
    EXPECT_GE(decodedRecords(dir.path() / "MDBMon1.bin"), 200);
}

} // namespace
