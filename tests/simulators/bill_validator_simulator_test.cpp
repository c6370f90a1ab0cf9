// The bill validator simulator against the in-process virtual Tester, on virtual time: the credit
// and the stacked bills it shows must match what the validator counted.
#include "mdb/bill_validator_commands.h"
#include "mdb/sessions.h"
#include "simulators/bill_validator_simulator.h"
#include "tests/service/sim_bus.h"
#include "tests/simulators/log_lines.h"
#include "tests/simulators/numbered_texts.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>

namespace tolvan::simulators {
namespace {

struct BvFixture {
    // startAs stands for the session's result, when given.
    explicit BvFixture(sim::SimConfig config = sim::SimConfig::Default(), std::optional<int> startAs = {})
        : sim(std::move(config)), simulator({0, tolvan::test::NumberedTexts()}) {
        const int opened = mdb::OpenBillValidatorSession(bus(), 1);
        simulator.start(bus(), startAs.value_or(opened));
    }
    mdb::Bus& bus() { return sim.bus; }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            sim.clock.advance(platform::Milliseconds{200});
            simulator.tick(bus());
        }
    }
    std::string run(const std::string& line) { return sim.tester.execute(line); }
    [[nodiscard]] bool logged(const std::string& commandLine, const std::string& answerLine) const {
        return test::Logged(simulator.view(), commandLine, answerLine);
    }
    [[nodiscard]] int answers(const std::string& line) const {
        const auto& a = simulator.view().answerLog;
        return static_cast<int>(std::count(a.begin(), a.end(), line));
    }
    void expectCreditAgreesWithLedger() {
        EXPECT_NEAR(bus().changer.VmcCredit, sim.ledger().billsStackedValue(), 1e-6);
    }

    test::SimBus sim;
    BillValidatorSimulator simulator;
};

TEST(BillValidatorSimulator, BillsAreStackedOrReturnedFromEscrowAsYesOrNoSays) {
    BvFixture f;
    ASSERT_TRUE(f.simulator.running());
    EXPECT_EQ(f.simulator.view().answerLog.front(), "OK ");
    EXPECT_EQ(f.simulator.view().bills[1].value, "10.00");
    ASSERT_TRUE(f.simulator.view().escrowAccept);

    ASSERT_EQ(f.run("bill 1"), "ok");
    f.ticks(3);
    EXPECT_TRUE(f.logged("Poll", "T274 1 in Escrow Position"));
    EXPECT_TRUE(f.logged("Poll", "T274 1 stacked"));
    EXPECT_EQ(f.simulator.view().credit, "10.00");
    EXPECT_EQ(f.simulator.view().billCounter, "1");
    f.expectCreditAgreesWithLedger();

    f.simulator.setEscrowAccept(false);
    ASSERT_EQ(f.run("bill 2"), "ok");
    f.ticks(3);
    EXPECT_TRUE(f.logged("Poll", "T274 2 in Escrow Position"));
    EXPECT_TRUE(f.logged("Poll", "T274 2 T397")) << "returned";
    EXPECT_EQ(f.simulator.view().credit, "10.00");
    EXPECT_EQ(f.simulator.billCounter(), 1);
    EXPECT_EQ(f.sim.ledger().bills(2).returned, 1);
    f.expectCreditAgreesWithLedger();

    f.simulator.clearCounter(f.bus());
    EXPECT_EQ(f.simulator.view().billCounter, "0");
    EXPECT_EQ(f.simulator.view().credit, "0.00") << "Clear counter clears the credit too";
}

TEST(BillValidatorSimulator, AFullStackerShowsAndItsBillsGoBack) {
    sim::SimConfig config = sim::SimConfig::Default();
    config.billValidator->stackerCapacity = 1;
    BvFixture f(std::move(config));
    ASSERT_EQ(f.run("bill 0"), "ok");
    f.ticks(6); // escrow, stacked, and a stacker read on the third tick
    EXPECT_TRUE(f.simulator.view().stackerFull);
    EXPECT_EQ(f.simulator.view().billsInStacker, "1");
    ASSERT_EQ(f.run("bill 0"), "ok");
    f.ticks(3);
    EXPECT_EQ(f.simulator.billCounter(), 1);
    EXPECT_EQ(f.simulator.view().credit, "5.00");
    f.expectCreditAgreesWithLedger();
}

TEST(BillValidatorSimulator, AnUnpluggedValidatorIsRecoveredAndItsBillsStillCount) {
    BvFixture f;
    ASSERT_EQ(f.run("unplug bill"), "ok");
    f.ticks(6);
    EXPECT_FALSE(f.simulator.running());
    EXPECT_EQ(f.answers("Time Out"), 1) << "one Time Out, then the picture";
    EXPECT_TRUE(f.simulator.view().pictures.at(kBvPictureNoConnection));

    ASSERT_EQ(f.run("replug bill"), "ok");
    f.ticks(1);
    EXPECT_TRUE(f.logged("Poll", "T280"));
    EXPECT_TRUE(f.logged("T281", "OK"));
    EXPECT_TRUE(f.simulator.running());
    EXPECT_FALSE(f.simulator.view().pictures.at(kBvPictureNoConnection));
    ASSERT_EQ(f.run("bill 3"), "ok");
    f.ticks(3);
    EXPECT_EQ(f.simulator.view().credit, "50.00");
    f.expectCreditAgreesWithLedger();
}

TEST(BillValidatorSimulator, StatusEventsShowTheirPicturesUntilAnIdlePoll) {
    BvFixture f;
    f.ticks(1); // the validator's JUST RESET after the start, and an idle poll marks it
    // Defective motor, then unit disabled: the fault picture; the cash box out shows its own.
    ASSERT_EQ(f.run("event bill 01 09 08"), "ok");
    f.ticks(1);
    EXPECT_TRUE(f.logged("Poll", "T275"));
    EXPECT_TRUE(f.logged("Poll", "T284"));
    EXPECT_TRUE(f.simulator.view().pictures.at(kPictureValidatorFault));
    EXPECT_TRUE(f.simulator.view().pictures.at(kPictureCashboxOut));
    f.ticks(1);
    EXPECT_FALSE(f.simulator.view().pictures.at(kPictureValidatorFault));
    EXPECT_FALSE(f.simulator.view().pictures.at(kPictureCashboxOut));

    // Bills the recycler moved share the codes of motor, sensor and busy: they are no statuses.
    const auto lines = f.simulator.view().answerLog.size();
    ASSERT_EQ(f.run("event bill D1 E1 F1"), "ok");
    f.ticks(1);
    EXPECT_EQ(f.simulator.view().answerLog.size(), lines);
    EXPECT_FALSE(f.simulator.view().pictures.at(kPictureValidatorFault));

    // Two resets without an idle poll between them: the first marks, the second restarts.
    ASSERT_EQ(f.run("event bill 06 06"), "ok");
    const int restarts = static_cast<int>(
        std::count(f.simulator.view().commandLog.begin(), f.simulator.view().commandLog.end(), "T281"));
    f.ticks(1);
    EXPECT_EQ(std::count(f.simulator.view().commandLog.begin(), f.simulator.view().commandLog.end(), "T281"),
              restarts + 1);
}

// A start that failed although the validator answers: it is polled, but its buttons stay inactive,
// an idle poll notwithstanding, until a restart brings it up.
TEST(BillValidatorSimulator, AFailedStartKeepsTheButtonsInactiveUntilARestart) {
    for (const int result : {1, 2, mdb::kBvNoIdentification}) {
        SCOPED_TRACE(result);
        BvFixture f(sim::SimConfig::Default(), result);
        EXPECT_EQ(f.simulator.view().answerLog.front(), "Communication Error");
        f.ticks(3);
        EXPECT_FALSE(f.simulator.running());
        f.simulator.reset(f.bus());
        EXPECT_FALSE(f.logged("Reset", "ACK")) << "the buttons do nothing";
        ASSERT_EQ(f.run("bill 1"), "ok");
        f.ticks(3);
        EXPECT_TRUE(f.logged("Poll", "T274 1 stacked")) << "bills still count";
        f.expectCreditAgreesWithLedger();

        ASSERT_EQ(f.run("reset bill"), "ok");
        f.ticks(1);
        EXPECT_TRUE(f.logged("T281", "OK"));
        EXPECT_TRUE(f.simulator.running());
    }
}

TEST(BillValidatorSimulator, ButtonsLogTheirAnswersInStep) {
    BvFixture f;
    f.simulator.reset(f.bus());
    EXPECT_TRUE(f.logged("Reset", "ACK"));
    f.simulator.billType(f.bus(), true);
    EXPECT_TRUE(f.logged("Billtype", "ACK"));
    f.simulator.stacker(f.bus());
    EXPECT_EQ(f.simulator.view().commandLog.front(), "Stacker");
    f.simulator.status(f.bus());
    f.simulator.expansion(f.bus(), true);
    EXPECT_EQ(f.simulator.view().commandLog.size(), f.simulator.view().answerLog.size());
    f.simulator.clearWindow();
    EXPECT_TRUE(f.simulator.view().commandLog.empty());

    ASSERT_EQ(f.run("unplug bill"), "ok");
    f.simulator.stacker(f.bus());
    EXPECT_TRUE(f.logged("Stacker", "Time Out")) << "a failed command keeps the logs in step";
}

} // namespace
} // namespace tolvan::simulators
