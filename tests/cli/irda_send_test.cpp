// "irda send" end to end: tolvan-cli against tester-sim's emulated IrDA controller on a terminal of
// its own.
#include "cli/exit_codes.h"
#include "tests/cli/cli_process.h"
#include "tests/sim/tester_sim_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>

namespace tolvan::cli {
namespace {

struct IrdaController {
    IrdaController() : sim({"--irda-peer", (dir.path() / "irda").string()}) { ready = !sim.line().empty(); }
    [[nodiscard]] test::CliRun send() const {
        return test::RunCli("irda send --port " + (dir.path() / "irda").string() + " --base-dir " +
                            dir.path().string());
    }
    std::string control(const std::string& command) {
        sim.send(command + "\n");
        return sim.line();
    }
    tolvan::test::TempDir dir;
    sim::test::TesterSimProcess sim;
    bool ready = false;
};

TEST(IrdaSend, SetsTheControllersClockAndWritesThePriceList) {
    IrdaController peer;
    ASSERT_TRUE(peer.ready);
    const test::CliRun r = peer.send();
    ASSERT_EQ(r.status, ExitSuccess) << r.out;
    EXPECT_NE(r.out.find("START answered: 05 07 40 00 00 01 61 95\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("result: OK\n"), std::string::npos) << r.out;
    // The controller holds the date the program says it sent ("dd.mm.yy  hh:mm:ss").
    const auto at = r.out.find("date set: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    std::string sent = r.out.substr(at + 10, 18);
    sent.erase(8, 1);
    EXPECT_EQ(peer.control("irda ledger"),
              R"(ok {"date": ")" + sent +
                  R"(", "prices": ["ID101*140964","PA1*1*50*001*50","PA1*2*100*002*50"], "starts": 1, )"
                  R"("checkErrors": 0})");
}

TEST(IrdaSend, FailuresNameTheirStepAndEndAsADeviceFailure) {
    IrdaController peer;
    ASSERT_TRUE(peer.ready);
    const struct {
        const char* fault;
        const char* message;
    } cases[] = {
        {"irda fail start", "irda send failed: Fehler bei IRDA"},
        {"irda fail price 3", "irda send failed: Fehler Preis"},
        {"irda refuse list 3", "irda send failed: Fehler Preis"}, // a NAK as long as the ACK
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_EQ(peer.control(c.fault), "ok");
        const test::CliRun r = peer.send();
        EXPECT_EQ(r.status, ExitDevice) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
    EXPECT_NE(peer.control("irda ledger").find(R"("prices": [])"), std::string::npos);
}

} // namespace
} // namespace tolvan::cli
