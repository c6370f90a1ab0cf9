// The device and table commands of tolvan-cli end to end against tester-sim on a pseudo-terminal:
// failures end with a message and their exit code, and nothing is reported as paid or written
// that was not.
#include "cli/exit_codes.h"
#include "tests/cli/cli_process.h"
#include "tests/sim/tester_sim_process.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace tolvan::cli {
namespace {

using Clock = std::chrono::steady_clock;

struct CliRun {
    int exit = -1;
    std::string out;
};

CliRun runCli(const std::string& args) {
    test::CliProcess cli(args);
    const int exit = cli.waitExit(60000);
    return {exit, cli.output()};
}

// A virtual Tester on a pseudo-terminal, with an empty base folder (no settings file).
struct SimBus {
    explicit SimBus(const std::string& config = "") {
        std::vector<std::string> args{"--link", (dir.path() / "tester").string()};
        if (!config.empty()) {
            const std::string path =
                config.front() == '/' ? config : std::string(TOLVAN_TEST_SOURCE_DIR) + "/" + config;
            args.insert(args.begin(), {"--config", path});
        }
        sim = std::make_unique<sim::test::TesterSimProcess>(args);
        ready = !sim->line().empty();
    }
    [[nodiscard]] std::string cli(const std::string& args) const {
        return args + " --port " + (dir.path() / "tester").string() + " --base-dir " + dir.path().string();
    }
    std::string control(const std::string& command) {
        sim->send(command + "\n");
        return sim->line();
    }
    tolvan::test::TempDir dir;
    std::unique_ptr<sim::test::TesterSimProcess> sim;
    bool ready = false;
};

TEST(DeviceCommands, PollingStopsSoonOnceTheTesterIsGone) {
    SimBus bus;
    ASSERT_TRUE(bus.ready);
    test::CliProcess cli(bus.cli("--trace changer poll --count 2000"));
    // The start-up ends with COIN TYPE; the polls of the run follow it.
    ASSERT_TRUE(cli.waitFor("88 0C FF FF FF FF", 20000)) << cli.output();
    ASSERT_TRUE(cli.waitFor("88 0B", 5000)) << cli.output();
    bus.sim->stop();
    const auto killed = Clock::now();
    EXPECT_EQ(cli.waitExit(30000), ExitTester) << cli.output();
    EXPECT_LT(Clock::now() - killed, std::chrono::seconds(20));
    EXPECT_NE(
        cli.output().find("stopped after 10 polls in a row without an answer: 2001: no Tester answers on "),
        std::string::npos);
}

TEST(DeviceCommands, AFailedStartUpFailsTheCommandAndPaysNothing) {
    SimBus bus;
    ASSERT_TRUE(bus.ready);
    ASSERT_EQ(bus.control("unplug changer"), "ok");
    ASSERT_EQ(bus.control("unplug bill"), "ok");
    struct Case {
        const char* args;
        int exit;
        const char* says;
    };
    const Case cases[] = {
        {"changer poll --count 3", ExitDevice, "changer start-up failed: 3001: the changer does not answer"},
        {"bv poll --count 3", ExitDevice,
         "bill validator start-up failed: 4001: the bill validator does not answer"},
        {"changer dispense 1 2", ExitDevice, "3001: the changer does not answer; nothing was paid"},
    };
    for (const Case& c : cases) {
        const CliRun r = runCli(bus.cli(c.args));
        EXPECT_EQ(r.exit, c.exit) << c.args << '\n' << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << '\n' << r.out;
    }
    ASSERT_EQ(bus.control("replug changer"), "ok");
    // Coin type 0 goes to the cash box only.
    const CliRun noTube = runCli(bus.cli("changer dispense 0 2"));
    EXPECT_EQ(noTube.exit, ExitData) << noTube.out;
    EXPECT_NE(noTube.out.find("coin type 0 has no tube in this changer: nothing was paid"), std::string::npos)
        << noTube.out;
    EXPECT_NE(bus.control("ledger").find("\"coins_paid_value\": 0.00"), std::string::npos);
}

TEST(DeviceCommands, TableWritesThatDoNotFitAreRefusedBeforeAnythingIsSent) {
    SimBus bus("sim/examples/v30_changer.ini");
    ASSERT_TRUE(bus.ready);
    struct Row {
        std::string args;
        const char* says;
    };
    const Row rows[] = {
        // Table 27 of a V20/V30 is one block; the r2's 43-byte record A under the same code would
        // make it two, the last 17 bytes of them zero.
        {"table write 50 --data \"\"",
         "request 50 (code 0x32, table 27) takes 30 bytes, not 0: nothing was sent"},
        {"table write 0x32 --data " + std::string(86, '1'), "takes 30 bytes, not 43: nothing was sent"},
        {"table write 0x32 --data " + std::string(10000, '0'), "takes 30 bytes, not 5000: nothing was sent"},
        {"table write 0x2F --data 0F3C14", "request 47 (code 0x2F, table 24) takes 7 bytes, not 3"},
        {"table write 0x70 --data " + std::string(182, '1'), "takes 1 to 90 bytes, not 91"},
    };
    for (const Row& row : rows) {
        const CliRun r = runCli(bus.cli(row.args));
        EXPECT_EQ(r.exit, ExitData) << row.args << '\n' << r.out;
        EXPECT_NE(r.out.find(row.says), std::string::npos) << row.args << '\n' << r.out;
    }
    EXPECT_EQ(bus.control("ledger").find("tables_written"), std::string::npos)
        << "nothing reached the changer";

    const CliRun locked = runCli(bus.cli("table write 0x2F --data 0F3C1405010064"));
    EXPECT_EQ(locked.exit, ExitDevice) << locked.out;
    EXPECT_NE(
        locked.out.find("1001: the changer refused the data: this table is protected and needs unlocking"),
        std::string::npos)
        << locked.out;
    const CliRun hex = runCli(bus.cli("table read 0x2F"));
    const CliRun decimal = runCli(bus.cli("table read 47"));
    EXPECT_EQ(hex.exit, ExitSuccess) << hex.out;
    EXPECT_NE(hex.out.find("Read of request 47 (code 0x2F, table 24) done"), std::string::npos) << hex.out;
    EXPECT_NE(hex.out.find("Buffer: 0F3C1405010064"), std::string::npos) << hex.out;
    EXPECT_EQ(hex.out, decimal.out);

    const CliRun table27 = runCli(bus.cli("table write 0x32 --data " + std::string(60, '2')));
    EXPECT_EQ(table27.exit, ExitSuccess) << table27.out;
    EXPECT_NE(runCli(bus.cli("table read 0x32")).out.find("Buffer: " + std::string(60, '2') + "\n"),
              std::string::npos);
    SimBus r2("sim/examples/r2_changer.ini");
    ASSERT_TRUE(r2.ready);
    const CliRun recordA = runCli(r2.cli("table write 0x32 --data " + std::string(60, '2')));
    EXPECT_EQ(recordA.exit, ExitData) << recordA.out;
    EXPECT_NE(recordA.out.find("request 50 (code 0x32, table 50) takes 43 bytes, not 30"), std::string::npos)
        << recordA.out;
}

TEST(DeviceCommands, TheDefaultBusNamesTheExampleThatHasTheDevice) {
    SimBus bus;
    ASSERT_TRUE(bus.ready);
    const CliRun k7 = runCli(bus.cli("k7 startup"));
    EXPECT_EQ(k7.exit, ExitDevice);
    EXPECT_NE(k7.out.find("4001: no K7 validator answers at address 78 (tester-sim plays one only when its "
                          "device file has a [k7] section, e.g. sim/examples/k7_validator.ini)"),
              std::string::npos)
        << k7.out;
    const CliRun table = runCli(bus.cli("table read 0x2F"));
    EXPECT_EQ(table.exit, ExitDevice);
    EXPECT_NE(
        table.out.find("5100: the changer does not answer the table exchange: only the maker's changers "
                       "(V20/V30, K5000, r2) keep tables (tester-sim plays one with "
                       "sim/examples/v30_changer.ini)"),
        std::string::npos)
        << table.out;

    SimBus withK7("sim/examples/k7_validator.ini");
    ASSERT_TRUE(withK7.ready);
    const CliRun started = runCli(withK7.cli("k7 startup"));
    EXPECT_EQ(started.exit, ExitSuccess) << started.out;
    EXPECT_NE(started.out.find("K7 validator ready on "), std::string::npos) << started.out;
}

TEST(DeviceCommands, APortThatCannotBeOpenedSaysWhy) {
    const tolvan::test::TempDir dir;
    const auto plain = dir.write("plain-file", "");
    SimBus bus;
    ASSERT_TRUE(bus.ready);
    // Another program holds the Tester's port.
    const int holder = ::open((bus.dir.path() / "tester").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    struct Case {
        std::string port;
        int exit;
        std::string says;
    };
    const std::string missing = (dir.path() / "no-such-tty").string();
    const Case cases[] = {
        {missing, ExitPort, "1001: " + missing + " cannot be opened: no such file"},
        {plain.string(), ExitPort, plain.string() + " cannot be opened: not a terminal"},
        {(bus.dir.path() / "tester").string(), ExitPort, " cannot be opened: busy: another program holds it"},
        {"LPT1", ExitPort, "1001: LPT1 names no port (COM1..COM9, USB1 or a device path)"},
        {"COM2 --port-map COM2=" + missing, ExitPort,
         "1001: COM2 (" + missing + ") cannot be opened: no such file"},
    };
    for (const Case& c : cases) {
        for (const char* command : {"tester check", "changer startup"}) {
            const CliRun r =
                runCli(std::string(command) + " --port " + c.port + " --base-dir " + dir.path().string());
            EXPECT_EQ(r.exit, c.exit) << command << ' ' << c.port << '\n' << r.out;
            EXPECT_NE(r.out.find(c.says), std::string::npos) << command << ' ' << c.port << '\n' << r.out;
        }
    }
    ::close(holder);
}

TEST(DeviceCommands, BvPollStacksOrReturnsTheBillInEscrowAsChosen) {
    struct Case {
        const char* escrow;
        const char* bills;  // what tolvan-cli reports
        const char* ledger; // what the validator did
    };
    const Case cases[] = {
        {"accept",
         "\"Bills\": [{\"Type\": 1, \"Value\": 10, \"Event\": \"in escrow\", \"Escrow\": \"accept\", "
         "\"EscrowResult\": 0}, {\"Type\": 1, \"Value\": 10, \"Event\": \"stacked\"}], \"BillsStacked\": 1, "
         "\"StackedValue\": 10",
         "\"bills\": {\"1\": {\"stacked\": 1, \"returned\": 0}}, \"bills_stacked_value\": 10.00"},
        {"return",
         "\"Bills\": [{\"Type\": 1, \"Value\": 10, \"Event\": \"in escrow\", \"Escrow\": \"return\", "
         "\"EscrowResult\": 0}, {\"Type\": 1, \"Value\": 10, \"Event\": \"returned\"}], \"BillsStacked\": 0, "
         "\"StackedValue\": 0",
         "\"bills\": {\"1\": {\"stacked\": 0, \"returned\": 1}}, \"bills_stacked_value\": 0.00"},
    };
    for (const Case& c : cases) {
        SimBus bus;
        ASSERT_TRUE(bus.ready);
        test::CliProcess cli(
            bus.cli(std::string("--trace bv poll --count 1500 --json --escrow ") + c.escrow));
        // The start-up ends with BILL TYPE enabling every bill with escrow; the first POLL after it
        // shows that the validator took it.
        ASSERT_TRUE(cli.waitFor("88 34 FF FF FF FF", 20000)) << cli.output();
        ASSERT_TRUE(cli.waitFor("88 33", 20000)) << cli.output();
        ASSERT_EQ(bus.control("bill 1"), "ok");
        EXPECT_EQ(cli.waitExit(60000), ExitSuccess) << cli.output();
        EXPECT_NE(cli.output().find(c.bills), std::string::npos) << c.escrow << '\n' << cli.output();
        EXPECT_NE(cli.output().find(std::string("\"Escrow\": \"") + c.escrow + "\""), std::string::npos);
        EXPECT_NE(bus.control("ledger").find(c.ledger), std::string::npos) << c.escrow;
    }
}

// The number after "key": in json: the first one (-1 when there is none), or all of them added up.
double JsonNumber(const std::string& json, const std::string& key, bool addAll = false) {
    const std::regex number("\"" + key + "\": (-?[0-9.]+)");
    double sum = addAll ? 0 : -1;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), number); it != std::sregex_iterator();
         ++it) {
        sum = (addAll ? sum : 0) + std::stod((*it)[1]);
        if (!addAll) {
            break;
        }
    }
    return sum;
}

// Bills on a line that NAKs or loses the validator's answers: every bill leaves escrow, none is
// listed or booked twice, a status is no bill, and the run fails only for a bill it left behind.
TEST(DeviceCommands, BvPollBooksEachBillOnceThroughNaksAndLostAnswers) {
    struct Case {
        const char* name;
        const char* firmware;
        const char* trouble; // control command once the validator runs
        int bills;
    };
    const Case cases[] = {
        {"motor, sensor and busy", "2.7", "event bill 01 02 03", 0},
        {"NAKs", "2.6", "fault nak prob 0.4 at bill", 5},
        {"lost answers", "2.7", "fault drop prob 0.3 at bill", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tolvan::test::TempDir config;
        SimBus bus(
            config.write("devices.ini", std::string("[tester]\nfirmware = ") + c.firmware + "\nseed = 7\n")
                .string());
        ASSERT_TRUE(bus.ready);
        test::CliProcess cli(bus.cli("--trace bv poll --count 3000 --json"));
        ASSERT_TRUE(cli.waitFor("88 34 FF FF FF FF", 20000)) << cli.output();
        ASSERT_TRUE(cli.waitFor("88 33", 20000)) << cli.output();
        ASSERT_EQ(bus.control(c.trouble), "ok");
        for (int i = 0; i < c.bills; ++i) {
            EXPECT_EQ(bus.control("bill " + std::to_string(i % 4)), "ok") << "bill " << i << " refused";
            EXPECT_TRUE(cli.waitFor("88 35", 20000)) << "no ESCROW for bill " << i;
            for (int polls = 0; polls < 10; ++polls) {
                ASSERT_TRUE(cli.waitFor("88 33", 20000)) << cli.output();
            }
        }
        ASSERT_EQ(bus.control("fault clear"), "ok");
        EXPECT_EQ(cli.waitExit(60000), ExitSuccess) << cli.output();
        const std::string& out = cli.output();
        const std::string ledger = bus.control("ledger");
        EXPECT_EQ(out.find("moved by the recycler"), std::string::npos) << out;
        EXPECT_EQ(ledger.find("bill_in_escrow"), std::string::npos) << ledger;
        // Each bill stacked is listed, or counted as stacked without a known value when the events
        // that named it were lost; what is booked is no more than the validator stacked.
        const double stacked = JsonNumber(ledger, "stacked", true);
        EXPECT_EQ(JsonNumber(out, "BillsStacked") + JsonNumber(out, "UncreditedBills"), stacked) << out;
        EXPECT_EQ(stacked, c.bills) << ledger;
        const double value = JsonNumber(ledger, "bills_stacked_value");
        if (JsonNumber(out, "UncreditedBills") == 0) {
            EXPECT_DOUBLE_EQ(JsonNumber(out, "StackedValue"), value) << out;
        }
        EXPECT_LE(JsonNumber(out, "StackedValue"), value) << out;
    }
}

// At 2.7 the Tester acknowledges an answer that the link may then cut: its coins are gone for the
// program, which reports them with the answer instead of crediting a guess.
TEST(DeviceCommands, ChangerPollValuesTheCoinsOfAnswersLostOnTheLink) {
    tolvan::test::TempDir config;
    SimBus bus(config.write("devices.ini", "[tester]\nfirmware = 2.7\nseed = 7\n").string());
    ASSERT_TRUE(bus.ready);
    test::CliProcess cli(bus.cli("--trace changer poll --count 400 --json"));
    ASSERT_TRUE(cli.waitFor("88 0C", 20000)) << cli.output();
    ASSERT_EQ(bus.control("fault drop prob 0.4 at changer"), "ok");
    for (int coin = 0; coin < 12; ++coin) {
        ASSERT_TRUE(cli.waitFor("88 0B", 20000)) << cli.output();
        EXPECT_EQ(bus.control("coin " + std::to_string(1 + coin % 4)), "ok");
        for (int polls = 0; polls < 4; ++polls) {
            ASSERT_TRUE(cli.waitFor("88 0B", 20000)) << cli.output();
        }
    }
    ASSERT_EQ(bus.control("fault clear"), "ok");
    EXPECT_EQ(cli.waitExit(60000), ExitSuccess) << cli.output();
    const std::string& out = cli.output();
    const double lost = JsonNumber(out, "LostCoinValue");
    EXPECT_GT(lost, 0) << out;
    EXPECT_NE(out.find("answers lost on the link"), std::string::npos) << out;
    EXPECT_NEAR(JsonNumber(out, "VmcCredit") + lost, JsonNumber(bus.control("ledger"), "coins_in_value"),
                0.005)
        << out;
}

// The card goes in once the reader is enabled (the POLL after READER ENABLE), as a customer would
// present it.
CliRun CardVend(SimBus& bus, const std::string& args, const std::string& card) {
    test::CliProcess cli(bus.cli("--trace " + args));
    if (!card.empty()) {
        EXPECT_TRUE(cli.waitFor("88 14 01", 20000)) << "READER ENABLE\n" << cli.output();
        EXPECT_TRUE(cli.waitFor("88 12", 20000)) << cli.output();
        EXPECT_EQ(bus.control(card), "ok");
    }
    const int exit = cli.waitExit(60000);
    return {exit, cli.output()};
}

TEST(DeviceCommands, CashlessVendRunsOneCardVendAndTheReaderBooksIt) {
    SimBus bus;
    ASSERT_TRUE(bus.ready);
    const CliRun r = CardVend(bus, "cashless vend 1.50 --json", "card 5.00");
    EXPECT_EQ(r.exit, ExitSuccess) << r.out;
    for (const char* says :
         {"\"Amount\": 1.5", "\"AmountUnits\": 150", "\"SessionFunds\": 5", "\"Vend\": \"approved\"",
          "\"States\": [\"Enabled\", \"Session Idle\", \"Vend\", \"Enabled\"]",
          "\"Events\": [\"Begin Session\", \"Vend Approved\", \"End Session\"]", "\"FundsAfterVend\": 3.5",
          "\"Message\": \"card vend of 1.50 approved on ", ": funds 5.00, 3.50 left\", \"Exit\": 0}"}) {
        EXPECT_NE(r.out.find(says), std::string::npos) << says << '\n' << r.out;
    }
    EXPECT_NE(bus.control("ledger").find("\"card\": {\"granted\": 5.00, \"spent\": 1.50, \"revalued\": 0.00, "
                                         "\"vends_approved\": 1, \"vends_denied\": 0}"),
              std::string::npos);
}

TEST(DeviceCommands, ACashlessVendTheReaderCannotTakeEndsWithItsReason) {
    const tolvan::test::TempDir dir;
    const auto scaleZero = dir.write("scale0.ini", "[cashless]\nscaling = 0\n");
    struct Case {
        std::string config;
        std::string before; // control command before the run
        std::string args;
        std::string card;
        int exit;
        std::vector<std::string> says;
        std::string ledger;
    };
    const Case cases[] = {
        {"",
         "cashless approve no",
         "cashless vend 1.15",
         "card 5.00",
         ExitDevice,
         // 1.15 is 115 units of a reader with scale 1 and 2 decimals, not 114.
         {"denied the vend of 1.15 (funds 5.00)", "AmountUnits: 115", "88 13 00 00 73 00 01"},
         "\"spent\": 0.00, \"revalued\": 0.00, \"vends_approved\": 0, "
         "\"vends_denied\": 1"},
        {"",
         "",
         "cashless vend 0.50 --wait 1",
         "",
         ExitDevice,
         {"no card session began on "},
         "\"granted\": 0.00, \"spent\": 0.00, \"revalued\": 0.00, \"vends_approved\": 0, \"vends_denied\": "
         "0"},
        {scaleZero.string(),
         "",
         "cashless vend 1.50",
         "",
         ExitDevice,
         {"reports a scale factor of 0: no amount can be sent; nothing was sent"},
         "\"vends_approved\": 0, \"vends_denied\": 0"},
        {"", "", "cashless vend 1.5x", "", ExitUsage, {"the amount must be a positive number"}, ""},
        // Not a whole number of the reader's units (scale 1, 2 decimals), zero or not finite.
        {"",
         "",
         "cashless vend 1.999 --wait 1",
         "",
         ExitUsage,
         {"1.999 is no whole number of the reader's units (0.01); nothing was sent"},
         "\"vends_approved\": 0"},
        {"", "", "cashless vend 0.001 --wait 1", "", ExitUsage, {"0.001 is no whole number"}, ""},
        {"", "", "cashless vend inf --wait 1", "", ExitUsage, {"a positive number", "not 'inf'"}, ""},
        {"", "", "cashless vend 0.00 --wait 1", "", ExitUsage, {"a positive number", "not '0.00'"}, ""},
    };
    for (const Case& c : cases) {
        SimBus bus(c.config);
        ASSERT_TRUE(bus.ready);
        if (!c.before.empty()) {
            ASSERT_EQ(bus.control(c.before), "ok");
        }
        const CliRun r = CardVend(bus, c.args, c.card);
        EXPECT_EQ(r.exit, c.exit) << c.args << '\n' << r.out;
        for (const std::string& says : c.says) {
            EXPECT_NE(r.out.find(says), std::string::npos) << c.args << ": " << says << '\n' << r.out;
        }
        EXPECT_NE(bus.control("ledger").find(c.ledger), std::string::npos) << c.args;
    }
}

TEST(DeviceCommands, CashlessPollPollsAsOftenAsAsked) {
    SimBus bus;
    ASSERT_TRUE(bus.ready);
    const CliRun r = runCli(bus.cli("cashless poll --count 4 --json"));
    EXPECT_EQ(r.exit, ExitSuccess) << r.out;
    EXPECT_NE(r.out.find("\"PollCodes\": [0, 0, 0, 0]"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("cashless reader polled 4 times on "), std::string::npos) << r.out;
}

TEST(DeviceCommands, MessagesADeviceCannotTakeAreRefusedAsUsageErrors) {
    SimBus bus("sim/examples/k7_validator.ini");
    ASSERT_TRUE(bus.ready);
    std::string tooLong = "cctalk send 230";
    for (int i = 0; i < 300; ++i) {
        tooLong += " 1";
    }
    struct Row {
        std::string args;
        const char* says;
    };
    const Row rows[] = {
        {tooLong,
         "a ccTalk message through the Tester carries at most 249 data bytes, not 300: nothing was sent"},
        // An empty --write is no request to read.
        {"k7 defaults --write ''", "--write takes the 9 bytes of the default values in hexadecimal"},
    };
    for (const Row& row : rows) {
        const CliRun r = runCli(bus.cli("--trace " + row.args));
        EXPECT_EQ(r.exit, ExitUsage) << row.args << '\n' << r.out;
        EXPECT_NE(r.out.find(row.says), std::string::npos) << row.args << '\n' << r.out;
        EXPECT_EQ(r.out.find("write("), std::string::npos) << "nothing reached the adapter\n" << r.out;
    }
}

// A K7 validator with two coin blocks that changes over quickly.
constexpr const char* kTwoBlockK7 = "[k7]\nblock = 84 21 00 00 00 00 00 00\nchangeover_ms = 300\n";

TEST(K7Commands, DefaultValuesWrittenAreReadBack) {
    const tolvan::test::TempDir files;
    SimBus bus(files.write("k7.ini", kTwoBlockK7).string());
    ASSERT_TRUE(bus.ready);
    const CliRun before = runCli(bus.cli("k7 defaults --json"));
    EXPECT_EQ(before.exit, ExitSuccess) << before.out;
    EXPECT_NE(before.out.find("\"Defaults\": \"008421000000000000\""), std::string::npos) << before.out;
    const CliRun written = runCli(bus.cli("k7 defaults --write 055432130354320100 --json"));
    EXPECT_EQ(written.exit, ExitSuccess) << written.out;
    EXPECT_NE(written.out.find("\"Defaults\": \"055432130354320100\""), std::string::npos) << written.out;
    const CliRun read = runCli(bus.cli("k7 defaults"));
    EXPECT_EQ(read.exit, ExitSuccess) << read.out;
    EXPECT_NE(read.out.find("default values 055432130354320100"), std::string::npos) << read.out;
    const CliRun bad = runCli(bus.cli("k7 defaults --write 0554"));
    EXPECT_EQ(bad.exit, ExitUsage) << bad.out;
    EXPECT_NE(bad.out.find("--write takes the 9 bytes"), std::string::npos) << bad.out;
}

TEST(K7Commands, BlockSwitchChangesTheCoinsTheValidatorAccepts) {
    const tolvan::test::TempDir files;
    SimBus bus(files.write("k7.ini", kTwoBlockK7).string());
    ASSERT_TRUE(bus.ready);
    const CliRun to1 = runCli(bus.cli("k7 block switch --json"));
    EXPECT_EQ(to1.exit, ExitSuccess) << to1.out;
    EXPECT_NE(to1.out.find("\"BlockBefore\": 0, \"Result\": 0, \"Block\": 1"), std::string::npos) << to1.out;
    EXPECT_NE(to1.out.find("\"K7CoinCredit\": [0, 0, 4, 10, 20, 40, 100, 200, 0"), std::string::npos)
        << to1.out;

    // Coin type 0 is no longer in the coin set, coin type 7 now is.
    test::CliProcess poll(bus.cli("--trace k7 poll --count 8000"));
    ASSERT_TRUE(poll.waitFor("88 7C FF FF FF FF", 20000)) << poll.output();
    ASSERT_TRUE(poll.waitFor("read(", 5000)) << "the validator took COIN TYPE";
    ASSERT_EQ(bus.control("k7 coin 0"), "ok");
    ASSERT_EQ(bus.control("k7 coin 7 ML"), "ok");
    EXPECT_EQ(poll.waitExit(60000), ExitSuccess) << poll.output();
    EXPECT_NE(poll.output().find("1 coins accepted"), std::string::npos) << poll.output();
    const std::string ledger = bus.control("ledger");
    EXPECT_NE(ledger.find("\"k7_coins\": {\"0\": {\"cashbox\": 0, \"reject\": 1}, \"7\": {\"cashbox\": 1, "
                          "\"reject\": 0}}, \"coins_in_value\": 10.00"),
              std::string::npos)
        << ledger;

    const CliRun back = runCli(bus.cli("k7 block switch"));
    EXPECT_EQ(back.exit, ExitSuccess) << back.out;
    EXPECT_NE(back.out.find("coin block 1 -> 0"), std::string::npos) << back.out;

    const tolvan::test::TempDir one;
    SimBus oneBlock(one.write("k7.ini", "[k7]\nfeatures = 00000000\n").string());
    ASSERT_TRUE(oneBlock.ready);
    const CliRun refused = runCli(oneBlock.cli("k7 block switch"));
    EXPECT_EQ(refused.exit, ExitDevice) << refused.out;
    EXPECT_NE(refused.out.find("only one coin block; nothing was sent"), std::string::npos) << refused.out;
}

TEST(K7Commands, PollListsTheCoinsAcceptedWithTheirSortingPath) {
    const tolvan::test::TempDir files;
    SimBus bus(files.write("k7.ini", kTwoBlockK7).string());
    ASSERT_TRUE(bus.ready);
    // The coins go in once the start-up enabled them, while the run of polls (seconds) goes on.
    test::CliProcess poll(bus.cli("--json --trace k7 poll --count 8000"));
    ASSERT_TRUE(poll.waitFor("88 7C FF FF FF FF", 20000)) << poll.output();
    ASSERT_TRUE(poll.waitFor("read(", 5000)) << "the validator took COIN TYPE";
    ASSERT_EQ(bus.control("k7 coin 0"), "ok");
    ASSERT_EQ(bus.control("k7 coin 3 reject"), "ok");
    ASSERT_EQ(bus.control("k7 coin 5"), "ok");
    EXPECT_EQ(poll.waitExit(60000), ExitSuccess) << poll.output();
    EXPECT_NE(poll.output().find("\"Coins\": [{\"type\": 0, \"value\": 0.05, \"sorting\": \"L\"}, "
                                 "{\"type\": 5, \"value\": 2, \"sorting\": \"cashbox\"}], "
                                 "\"VmcCredit\": 2.05"),
              std::string::npos)
        << poll.output();
    EXPECT_NE(bus.control("ledger").find("\"coins_in_value\": 2.05"), std::string::npos);
}

TEST(CcTalkCommands, PollListsCreditsAndErrorsOnceAndSendDecodesOneAnswer) {
    SimBus bus;
    ASSERT_TRUE(bus.ready);
    ASSERT_EQ(bus.control("cctalk coin 1"), "ok"); // before the session: not this run's
    // The coins go in once the run has read the validator's event counter.
    test::CliProcess poll(bus.cli("--json --trace cctalk poll --count 15"));
    ASSERT_TRUE(poll.waitFor("8D 02 00 01 E5 18", 20000)) << poll.output();
    ASSERT_TRUE(poll.waitFor("read(", 5000)) << poll.output();
    ASSERT_EQ(bus.control("cctalk coin 3"), "ok");
    ASSERT_EQ(bus.control("cctalk coin 6 4"), "ok");
    ASSERT_EQ(bus.control("cctalk error 17"), "ok");
    EXPECT_EQ(poll.waitExit(60000), ExitSuccess) << poll.output();
    EXPECT_NE(
        poll.output().find(R"("Polls": 15, "Credits": [{"coin": 3, "path": 2}, {"coin": 6, "path": 4}], )"
                           R"("Errors": [{"code": 17, "text": "Coin going backwards"}], "LostEvents": 0)"),
        std::string::npos)
        << poll.output();
    EXPECT_NE(bus.control("ledger").find(R"("cctalk_coins": {"1": 1, "3": 1, "6": 1})"), std::string::npos);

    // A second session books nothing of the first one's.
    const CliRun text = runCli(bus.cli("cctalk poll --count 2"));
    EXPECT_EQ(text.exit, ExitSuccess) << text.out;
    EXPECT_NE(text.out.find("polled 2 times, 0 coins accepted, 0 error events"), std::string::npos)
        << text.out;

    EXPECT_EQ(runCli(bus.cli("cctalk send 231 0xFB 255")).exit, ExitSuccess);
    const CliRun inhibits = runCli(bus.cli("cctalk send 230"));
    EXPECT_EQ(inhibits.exit, ExitSuccess) << inhibits.out;
    EXPECT_NE(inhibits.out.find("header 230 (Request Inhibit Status): fb ff h"), std::string::npos)
        << inhibits.out;
    ASSERT_EQ(bus.control("cctalk fault silence 3"), "ok");
    const CliRun silent = runCli(bus.cli("cctalk send 246"));
    EXPECT_EQ(silent.exit, ExitDevice) << silent.out;
    EXPECT_EQ(runCli(bus.cli("cctalk send 300")).exit, ExitUsage);
}

// A silence takes the answers in turn: the echo detection's request, the poll that reads the
// event counter, then master inhibit off.
TEST(CcTalkCommands, ASilentValidatorOrAnEnableNotAcknowledgedIsADeviceError) {
    const struct {
        const char* fault;
        int exit;
        const char* message;
    } cases[] = {
        {"silence 2", ExitSuccess, "polled 3 times, 0 coins accepted"},
        {"silence 3", ExitDevice,
         "the validator did not acknowledge master inhibit off (228); no coin can be accepted"},
        {"silence 99", ExitDevice, "the validator did not acknowledge master inhibit off (228)"},
        {"polls 99", ExitDevice,
         "polled 3 times, 0 coins accepted, 0 error events\nthe validator answered none of the polls"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        SimBus bus;
        ASSERT_TRUE(bus.ready);
        ASSERT_EQ(bus.control(std::string("cctalk fault ") + c.fault), "ok");
        const CliRun r = runCli(bus.cli("cctalk poll --count 3"));
        EXPECT_EQ(r.exit, c.exit) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

TEST(VendCommand, CoinsBuyAProductAndTheDisplayCreditAndChangeArePrinted) {
    SimBus bus;
    ASSERT_TRUE(bus.ready);
    bus.dir.write("Textfiles/Booter.DEF", "[Boot]\r\nComport=COM1\r\nPrice1=1.30\r\nPrice2=0.80\r\n"
                                          "Price3=2.00\r\nSprache=0\r\nSimulator=0\r\n");
    test::CliProcess cli(bus.cli("--trace vend --product 1 --json"));
    ASSERT_TRUE(cli.waitFor("88 14 01", 20000)) << "the reader is the last device started\n" << cli.output();
    ASSERT_EQ(bus.control("coin 4"), "ok");
    ASSERT_EQ(bus.control("coin 4"), "ok");
    const int exit = cli.waitExit(60000);
    const std::string out = cli.output();
    EXPECT_EQ(exit, ExitSuccess) << out;
    for (const char* says : {"\"Price\": 1.3", "\"LinkState\": 0", "\"ChangePaid\": 0.7", "\"Credit\": 0,",
                             "\"PC Simulator / Vending\"", "\"Product 1 / selected\"", "\"credit : / 0.00\"",
                             "product 1 vended at 1.30, change 0.70"}) {
        EXPECT_NE(out.find(says), std::string::npos) << says << '\n' << out;
    }
    EXPECT_NE(bus.control("ledger").find("\"coins_paid_value\": 0.70"), std::string::npos);
}

} // namespace
} // namespace tolvan::cli
