// The cashless simulator against the in-process virtual Tester, on virtual time: the session funds
// the window shows must match what the card holds by the reader's count.
#include "kit/credit_text.h"
#include "simulators/card_time_date.h"
#include "simulators/cashless_simulator.h"
#include "tests/service/sim_bus.h"
#include "tests/simulators/log_lines.h"
#include "tests/simulators/numbered_texts.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tolvan::simulators {
namespace {

struct CashlessFixture {
    explicit CashlessFixture(sim::SimConfig config = sim::SimConfig::Default(), int programMode = 0)
        : sim(std::move(config)), simulator({programMode, tolvan::test::NumberedTexts()}) {
        bus().settings.Price1 = "1.50";
        bus().settings.Price2 = "0.80";
        bus().settings.Price3 = "2.00";
        simulator.start(bus());
    }
    mdb::Bus& bus() { return sim.bus; }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            sim.clock.advance(platform::Milliseconds{simulator.view().timerMs});
            simulator.tick(bus());
        }
    }
    std::string run(const std::string& line) { return sim.tester.execute(line); }
    // A card with funds is in the reader and its session began.
    void cardSession(const std::string& card = "card 5.00") {
        ASSERT_EQ(run(card), "ok");
        ticks(2);
        ASSERT_TRUE(logged("Poll", "Begin Session"));
        ASSERT_EQ(simulator.view().readerState, "Session Idle");
    }
    [[nodiscard]] bool logged(const std::string& commandLine, const std::string& answerLine) const {
        return test::Logged(simulator.view(), commandLine, answerLine);
    }
    // The funds shown are what the card holds by the reader's ledger.
    void expectFundsAgreeWithLedger() {
        const auto ledger = sim.ledger();
        const double card = ledger.granted() - ledger.spent() + ledger.revalued();
        EXPECT_NEAR(simulator.sessionFunds(), card, 1e-9);
        EXPECT_EQ(simulator.view().credit, FormatCredit(card));
    }

    test::SimBus sim;
    CashlessSimulator simulator;
};

TEST(CashlessSimulator, StartShowsTheReaderAndPricesAndPollsEvery200Ms) {
    CashlessFixture f;
    const auto& v = f.simulator.view();
    EXPECT_EQ(v.commandLog.back(), "T273");
    EXPECT_EQ(v.answerLog.back(), "OK ");
    EXPECT_EQ(v.timerMs, 200);
    EXPECT_EQ(v.readerState, "Enabled");
    EXPECT_EQ(v.credit, "0.00");
    EXPECT_EQ(v.prices[0], "1.50");
    EXPECT_EQ(v.identification[0], "TLV");
    EXPECT_EQ(v.identification[1], "SIM000000003");
    EXPECT_EQ(v.identification[3], "100");
    EXPECT_EQ(v.configuration[0], "3");
    EXPECT_EQ(v.configuration[1], "1978");
    EXPECT_EQ(v.configuration[5], "0000");
    EXPECT_TRUE(v.pictures.at(kCashlessAnimationPictures[0]));
    EXPECT_FALSE(v.pictures.at(kCashlessNoConnection));
}

TEST(CashlessSimulator, CardSessionVendsAtEachPriceAndAtATypedAmount) {
    struct Case {
        int price; // 0: the typed amount through the VEND button
        double amount;
    };
    for (const Case& c : {Case{1, 1.50}, Case{2, 0.80}, Case{3, 2.00}, Case{0, 1.15}}) {
        SCOPED_TRACE(c.amount);
        CashlessFixture f;
        f.cardSession();
        EXPECT_EQ(f.simulator.view().credit, "5.00");
        if (c.price > 0) {
            f.simulator.price(f.bus(), c.price);
            EXPECT_EQ(f.simulator.view().readerState, "Vend");
            f.ticks(1);
            EXPECT_TRUE(f.logged("Vend Sucess", "ACK")) << "the approval is confirmed at once";
        } else {
            f.simulator.vendCommand(f.bus(), kVendRequest, c.amount);
            f.ticks(1);
            f.simulator.vendCommand(f.bus(), kVendSuccess);
            EXPECT_TRUE(f.logged("Vend Succes", "ACK"));
        }
        EXPECT_TRUE(f.logged("Poll", "Vend Approved"));
        EXPECT_TRUE(f.simulator.view().pictures.at(kCashlessVendPicture));
        EXPECT_EQ(f.sim.ledger().vendsApproved(), 1);
        EXPECT_NEAR(f.sim.ledger().spent(), c.amount, 1e-9) << "1.15 is 115 units, not 114";
        f.expectFundsAgreeWithLedger();
        f.ticks(16);
        EXPECT_FALSE(f.simulator.view().pictures.at(kCashlessVendPicture)) << "gone after 15 ticks";
    }
}

TEST(CashlessSimulator, APriceAboveTheFundsSendsAndWritesNothing) {
    CashlessFixture f;
    f.cardSession("card 1.00");
    const auto lines = f.simulator.view().commandLog.size();
    f.simulator.price(f.bus(), 1);
    EXPECT_EQ(f.simulator.view().commandLog.size(), lines);
    EXPECT_EQ(f.sim.ledger().vendsApproved() + f.sim.ledger().vendsDenied(), 0);
}

TEST(CashlessSimulator, DeniedVendAndCancelledSessionLeaveTheFundsRight) {
    CashlessFixture f;
    f.cardSession();
    ASSERT_EQ(f.run("cashless approve no"), "ok");
    f.simulator.price(f.bus(), 1);
    f.ticks(1);
    EXPECT_TRUE(f.logged("Poll", "Vend Denied"));
    EXPECT_FALSE(f.logged("Vend Sucess", "ACK"));
    EXPECT_EQ(f.simulator.view().credit, "5.00");
    f.expectFundsAgreeWithLedger();

    ASSERT_EQ(f.run("card remove"), "ok");
    f.ticks(1);
    EXPECT_TRUE(f.logged("Poll", "Session Cancel Request"));
    EXPECT_TRUE(f.logged("Session Complete", "End Session"));
    EXPECT_EQ(f.simulator.view().credit, "0.00");
    EXPECT_EQ(f.simulator.view().readerState, "Enabled");
    EXPECT_DOUBLE_EQ(f.sim.ledger().spent(), 0.0);
}

TEST(CashlessSimulator, RevalueRaisesTheFundsUpToTheLimit) {
    CashlessFixture f;
    f.cardSession();
    f.simulator.revalue(f.bus(), kRevalueRequest, 2.15);
    EXPECT_TRUE(f.logged("Revalue Request", "Revalue Approved"));
    EXPECT_EQ(f.simulator.view().credit, "7.15");
    EXPECT_NEAR(f.sim.ledger().revalued(), 2.15, 1e-9);
    f.expectFundsAgreeWithLedger();

    f.simulator.revalue(f.bus(), kRevalueLimitRequest);
    EXPECT_TRUE(f.logged("Revalue Limit Request", "Revalue Limit: 47.85"));
    f.simulator.revalue(f.bus(), kRevalueRequest, 50.00);
    EXPECT_TRUE(f.logged("Revalue Request", "Revalue Denied"));
    f.expectFundsAgreeWithLedger();
}

TEST(CashlessSimulator, LevelOneReaderRefusesRevalueAndNegativeVend) {
    sim::SimConfig config = sim::SimConfig::Default();
    config.cashless->level = 1;
    CashlessFixture f{config};
    f.simulator.revalue(f.bus(), kRevalueRequest, 1.00);
    f.simulator.negativeVend(f.bus(), 1, false);
    const auto messages = f.simulator.takeMessages();
    ASSERT_EQ(messages.size(), 2U);
    EXPECT_EQ(messages[0].text, "Reader Level < 2 !");
    EXPECT_DOUBLE_EQ(f.sim.ledger().revalued(), 0.0);
}

TEST(CashlessSimulator, AgeCheckBlocksThePriceButtonsUntilTheAgeIsConfirmed) {
    struct Case {
        const char* holder;
        bool blocked;
    };
    for (const Case& c : {Case{"minor", true}, Case{"adult", false}}) {
        SCOPED_TRACE(c.holder);
        CashlessFixture f{sim::SimConfig::Default(), 1};
        f.simulator.setAgeCheckBox(true);
        f.ticks(1); // the reader starts again and is asked, with no card in it yet
        EXPECT_TRUE(f.logged("Dravo Age=16", "ACK"));
        EXPECT_TRUE(f.simulator.view().ageListVisible);
        f.ticks(1);
        EXPECT_EQ(f.simulator.view().ageLine, "T532") << "acknowledged, but no age answer came";
        EXPECT_EQ(f.simulator.view().ageColour, AgeColour::Red);

        f.cardSession(std::string("card 5.00 ") + c.holder);
        f.simulator.testCommand(f.bus(), kDravoAge16);
        f.ticks(1);
        EXPECT_TRUE(f.logged("Poll", "Dravo Response"));
        EXPECT_EQ(f.simulator.view().ageLine, "T531");
        EXPECT_EQ(f.simulator.view().ageColour, AgeColour::Green);
        EXPECT_EQ(f.simulator.view().ageNotConfirmed, c.blocked);

        f.simulator.price(f.bus(), 1);
        EXPECT_EQ(f.logged("Vend Request", "Age not correct"), c.blocked);
        f.ticks(1);
        EXPECT_EQ(f.sim.ledger().vendsApproved(), c.blocked ? 0 : 1);
        f.expectFundsAgreeWithLedger();

        // Switched off, the age counts no more.
        f.simulator.setAgeCheckBox(false);
        f.ticks(1);
        EXPECT_FALSE(f.simulator.view().ageListVisible);
        f.simulator.price(f.bus(), 2);
        f.ticks(1);
        EXPECT_EQ(f.sim.ledger().vendsApproved(), c.blocked ? 1 : 2);
        f.expectFundsAgreeWithLedger();
    }
}

TEST(CashlessSimulator, ScaleFactorZeroSendsNoAmountAndLogsError) {
    sim::SimConfig config = sim::SimConfig::Default();
    config.cashless->scaling = 0;
    CashlessFixture f{config};
    EXPECT_EQ(f.simulator.view().answerLog.back(), "ERROR") << "no prices can be set up without a scale";
    f.simulator.vendCommand(f.bus(), kVendRequest, 1.00);
    EXPECT_TRUE(f.logged("Vend Request", "ERROR"));
    f.simulator.revalue(f.bus(), kRevalueRequest, 1.00);
    EXPECT_TRUE(f.logged("Revalue Request", "ERROR"));
    EXPECT_DOUBLE_EQ(f.sim.ledger().revalued(), 0.0);
}

TEST(CashlessSimulator, UnansweredPollsShowUnknownAndTheReaderStartsAgainOnceItAnswers) {
    CashlessFixture f;
    ASSERT_EQ(f.run("unplug cashless"), "ok");
    f.ticks(5);
    const auto& v = f.simulator.view();
    EXPECT_EQ(std::count(v.answerLog.begin(), v.answerLog.end(), "Time out"), 3);
    EXPECT_EQ(v.readerState, "Unknown");
    EXPECT_TRUE(v.pictures.at(kCashlessNoConnection));
    ASSERT_EQ(f.run("replug cashless"), "ok");
    f.ticks(1);
    EXPECT_TRUE(f.logged("T281", "OK "));
    EXPECT_EQ(f.simulator.view().readerState, "Enabled");
    EXPECT_FALSE(f.simulator.view().pictures.at(kCashlessNoConnection));
}

TEST(CashlessSimulator, PollItemsAreDecodedInOrder) {
    CashlessFixture f;
    f.ticks(1);
    ASSERT_EQ(f.run("cashless display HELLO"), "ok");
    ASSERT_EQ(f.run("event cashless 0A 01 0C 08"), "ok");
    f.ticks(2);
    EXPECT_TRUE(f.logged("Poll", "Display Request"));
    EXPECT_EQ(f.simulator.view().display.substr(0, 5), "HELLO");
    EXPECT_TRUE(f.logged("Poll", "unknown"));
    EXPECT_TRUE(f.logged("Poll", "Cancelled")) << "the item after an unknown code";
}

TEST(CashlessSimulator, WriteTimeDateSendsTheDialogsFieldsInBcd) {
    struct Case {
        CardTimeDate date;
        std::array<std::uint8_t, 10> bytes;
    };
    const Case cases[] = {
        {{23, 59, 58, 31, 12, 26, 1, 1, false, false}, {0x26, 0x12, 0x31, 0x23, 0x59, 0x58, 1, 0x01, 0, 0}},
        {{0, 0, 0, 1, 1, 1, 60, 7, true, true}, {0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 7, 0x53, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeDateBytes(c.date), c.bytes);
    }
    EXPECT_EQ(StepWrapped(23, 1, 0, 23), 0);
    EXPECT_EQ(StepWrapped(1, -1, 1, 31), 31);

    CashlessFixture f;
    f.simulator.expansionCommand(f.bus(), kWriteTimeDate, TimeDateBytes(cases[0].date));
    EXPECT_TRUE(f.logged("Expansion Write Time/Date", "ACK"));
    const auto lines = f.simulator.view().commandLog.size();
    f.simulator.expansionCommand(f.bus(), kWriteTimeDate, std::nullopt);
    EXPECT_EQ(f.simulator.view().commandLog.size(), lines) << "a cancelled dialog sends nothing";
}

} // namespace
} // namespace tolvan::simulators
