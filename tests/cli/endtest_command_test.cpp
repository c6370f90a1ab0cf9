// tolvan-cli endtest end to end against tester-sim's V30 changer fed by its coin hopper, on a
// pseudo-terminal.
#include "cli/exit_codes.h"
#include "service/production/production_record_file.h"
#include "tests/cli/cli_process.h"
#include "tests/sim/tester_sim_process.h"
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace tolvan::cli {
namespace {

// A whole run feeds thirteen coins at half a second each and pays them out on the bus's own time.
constexpr int kRunDeadlineMs = 120000;

std::string ExampleChanger() {
    std::ifstream in(std::string(TOLVAN_TEST_SOURCE_DIR) + "/sim/examples/endtest_changer.ini");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct EndTestBus {
    explicit EndTestBus(const std::string& config) {
        std::filesystem::create_directories(dir.path() / "base");
        std::filesystem::copy(std::string(TOLVAN_TEST_SOURCE_DIR) + "/resources/Textfiles",
                              dir.path() / "base" / "Textfiles");
        dir.write("changer.ini", config);
        service::ProductionRecordBytes record{};
        for (std::size_t i = 0; i < record.size(); ++i) {
            record[i] = static_cast<int>(i);
        }
        dir.write("goods.BIN", service::WriteProductionRecord(record));
        record[0] = 1;
        dir.write("customer.BIN", service::WriteProductionRecord(record));
        sim = std::make_unique<sim::test::TesterSimProcess>(std::vector<std::string>{
            "--config", (dir.path() / "changer.ini").string(), "--link", (dir.path() / "tester").string()});
        ready = !sim->line().empty();
    }
    [[nodiscard]] std::string args(const std::string& options, const std::string& port = "") const {
        return options + " endtest --goods-out " + (dir.path() / "goods.BIN").string() + " --customer " +
               (dir.path() / "customer.BIN").string() + " --port " +
               (port.empty() ? (dir.path() / "tester").string() : port) + " --base-dir " +
               (dir.path() / "base").string();
    }
    tolvan::test::TempDir dir;
    std::unique_ptr<sim::test::TesterSimProcess> sim;
    bool ready = false;
};

TEST(EndTestCommand, AGoodChangerPassesStageByStage) {
    EndTestBus bus{ExampleChanger()};
    ASSERT_TRUE(bus.ready);
    test::CliProcess cli{bus.args("")};
    EXPECT_TRUE(cli.waitFor("step 3: V20 Tubensensorik -> OK", kRunDeadlineMs)) << cli.output();
    EXPECT_EQ(cli.waitExit(kRunDeadlineMs), ExitSuccess) << cli.output();
    EXPECT_NE(cli.output().find("step 8: Einzahlung beendet"), std::string::npos) << cli.output();
    EXPECT_NE(cli.output().find("step 13: Endtest erfolgreich bestanden !"), std::string::npos);
    EXPECT_NE(cli.output().find("CoinsTested: 12"), std::string::npos);
}

TEST(EndTestCommand, AChangerWithALyingTubeSensorFailsWithExitFive) {
    std::string config = ExampleChanger();
    config.replace(config.find(";fault_tube_sensor"), 1, "");
    EndTestBus bus{config};
    ASSERT_TRUE(bus.ready);
    test::CliProcess cli{bus.args("--json")};
    EXPECT_EQ(cli.waitExit(kRunDeadlineMs), ExitDevice) << cli.output();
    EXPECT_NE(cli.output().find("{\"Step\": 3, \"Text\": \"V20 Tubensensorik fehlerhaft\", \"Failure\": 1}"),
              std::string::npos)
        << cli.output();
    EXPECT_NE(cli.output().find("\"FailedStep\": 3"), std::string::npos);
}

TEST(EndTestCommand, APortOrTesterFailureExitsWithItsOwnCode) {
    EndTestBus bus{ExampleChanger()};
    ASSERT_TRUE(bus.ready);
    const std::string missing = (bus.dir.path() / "no-such-tty").string();
    bus.sim->send("unplug tester\n");
    ASSERT_EQ(bus.sim->line(), "ok");
    struct Case {
        std::string port;
        int exit;
        std::string says;
    };
    const Case cases[] = {
        {missing, ExitPort, "end test start-up failed: 1001: " + missing + " cannot be opened: no such file"},
        {"COM0", ExitPort, "1001: COM0 names no port"},
        {(bus.dir.path() / "tester").string(), ExitTester,
         "end test start-up failed: 2001: no Tester answers"},
    };
    for (const Case& c : cases) {
        const test::CliRun r = test::RunCli(bus.args("", c.port));
        EXPECT_EQ(r.status, c.exit) << c.port << '\n' << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.port << '\n' << r.out;
        EXPECT_EQ(r.out.find("step 1"), std::string::npos) << c.port << '\n' << r.out;
    }
}

TEST(EndTestCommand, ARecordNumberTooLargeForItsByteIsRefusedBeforeTheTest) {
    EndTestBus bus{ExampleChanger()};
    ASSERT_TRUE(bus.ready);
    std::string record = bus.dir.read("goods.BIN");
    const std::size_t at = record.find("\n#11\n");
    ASSERT_NE(at, std::string::npos) << record;
    bus.dir.write("goods.BIN", record.replace(at, 5, "\n#99999999999999999999\n"));
    const test::CliRun r = test::RunCli(bus.args(""));
    EXPECT_EQ(r.status, ExitData) << r.out;
    EXPECT_NE(
        r.out.find("goods.BIN is no production record (\"Tolvan\", 28 \"#n\" lines, \"Version 1\"): line 13 "
                   "(\"#99999999999999999999\"): table 35 byte 11"),
        std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("step 1"), std::string::npos) << r.out;
}

} // namespace
} // namespace tolvan::cli
