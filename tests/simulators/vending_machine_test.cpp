// The vending machine against the in-process virtual Tester with a changer, a bill validator and a
// cashless reader, on virtual time: after every purchase the credit, the tubes and the card funds
// must agree with what the devices counted.
#include "simulators/vending_messages.h"
#include "tests/simulators/vending_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::simulators {
namespace {

TEST(VendingMachine, StartsAllThreeDevicesAndGreets) {
    VendingFixture f;
    EXPECT_EQ(f.machine.linkState(), kVendAllRunning);
    EXPECT_EQ(f.machine.changerActive(), kDeviceRunning);
    EXPECT_EQ(f.machine.validatorActive(), kDeviceRunning);
    EXPECT_EQ(f.machine.readerActive(), kDeviceRunning);
    EXPECT_EQ(f.machine.view().timerMs, 25);
    f.tick();
    EXPECT_EQ(Shown(f.machine.view().display), "PC Simulator | Vending");
    for (const char* text :
         {"Changer | connected", "Bill Validator | connected", "Cashless | connected", "Ready |"}) {
        EXPECT_TRUE(f.showsSoon(text)) << text;
    }
    for (const int p : {kVendChangerPicture, kVendValidatorPicture, kVendReaderPicture}) {
        EXPECT_TRUE(f.machine.view().pictures.at(p));
    }
}

TEST(VendingMachine, CoinsBuyAProductAndTheChangeIsPaidHighestCoinFirst) {
    VendingFixture f;
    ASSERT_EQ(f.run("coin 4"), "ok");
    ASSERT_EQ(f.run("coin 4"), "ok"); // 2.00
    f.ticks(16);
    EXPECT_NEAR(f.bus().changer.VmcCredit, 2.00, 1e-9);
    EXPECT_TRUE(f.machine.view().pictures.at(kVendCoinPicture));
    EXPECT_TRUE(f.showsSoon("credit : | 2.00"));

    f.machine.selectProduct(f.bus(), 1); // 1.30: 0.70 back as 0.50 + 0.20
    EXPECT_EQ(f.sim.ledger().coins(3).paid, 1);
    EXPECT_EQ(f.sim.ledger().coins(2).paid, 1);
    EXPECT_EQ(f.sim.ledger().coins(1).paid, 0);
    EXPECT_TRUE(f.machine.view().pictures.at(kVendChangePicture));
    EXPECT_TRUE(f.showsSoon("Product 1 | selected"));
    EXPECT_TRUE(f.machine.view().pictures.at(kVendProductPictures[0]));
    EXPECT_TRUE(f.showsSoon("credit : | 0.00"));
    f.expectAgreesWithLedger(1.30);

    f.machine.selectProduct(f.bus(), 2); // no credit left: nothing happens
    EXPECT_FALSE(f.machine.vendBusy());
    f.expectAgreesWithLedger(1.30);
}

TEST(VendingMachine, ABillIsStackedAndBuysAProduct) {
    VendingFixture f;
    ASSERT_EQ(f.run("bill 0"), "ok"); // 5.00 into escrow, stacked by the machine
    f.ticks(40);
    EXPECT_EQ(f.sim.ledger().bills(0).stacked, 1);
    EXPECT_NEAR(f.bus().changer.VmcCredit, 5.00, 1e-9);
    EXPECT_TRUE(f.machine.view().pictures.at(kVendBillPicture));
    f.machine.selectProduct(f.bus(), 3); // 2.00: three coins of 1.00 back
    EXPECT_EQ(f.sim.ledger().coins(4).paid, 3);
    EXPECT_TRUE(f.showsSoon("Product 3 | selected"));
    f.expectAgreesWithLedger(2.00);
}

TEST(VendingMachine, ACardSessionBuysAProductAndCashIsRevaluedOntoTheCardOnce) {
    VendingFixture f;
    ASSERT_EQ(f.run("card 5.00"), "ok");
    f.ticks(32);
    EXPECT_NEAR(f.machine.sessionFunds(), 5.00, 1e-9);
    EXPECT_TRUE(f.machine.view().pictures.at(kVendCardPicture));
    EXPECT_TRUE(f.showsSoon("credit : | 5.00"));

    f.machine.selectProduct(f.bus(), 2); // 0.80 from the card
    EXPECT_TRUE(f.machine.vendBusy());
    f.machine.selectProduct(f.bus(), 1); // ignored while the card vend is pending
    f.ticks(16);
    EXPECT_FALSE(f.machine.vendBusy());
    EXPECT_EQ(f.sim.ledger().vendsApproved(), 1);
    EXPECT_NEAR(f.sim.ledger().spent(), 0.80, 1e-9);
    EXPECT_TRUE(f.showsSoon("Product 2 | selected"));
    f.expectAgreesWithLedger(0);

    // A coin during the session goes onto the card with one REVALUE, approved in its answer.
    ASSERT_EQ(f.run("coin 4"), "ok");
    f.ticks(64);
    EXPECT_NEAR(f.sim.ledger().revalued(), 1.00, 1e-9);
    EXPECT_NEAR(f.machine.sessionFunds(), 5.20, 1e-9);
    f.expectAgreesWithLedger(0);

    ASSERT_EQ(f.run("card remove"), "ok");
    f.ticks(32);
    EXPECT_FALSE(f.machine.view().pictures.at(kVendCardPicture));
    EXPECT_NEAR(f.bus().changer.VmcCredit, 0.0, 1e-9);
}

TEST(VendingMachine, CashInsertedBeforeTheCardGoesOntoItWithTheSession) {
    VendingFixture f;
    ASSERT_EQ(f.run("coin 4"), "ok"); // 1.00 in cash
    f.ticks(16);
    ASSERT_NEAR(f.bus().changer.VmcCredit, 1.00, 1e-9);
    ASSERT_EQ(f.run("card 5.00"), "ok");
    const auto cardShown = [&f] {
        const auto& pictures = f.machine.view().pictures;
        const auto it = pictures.find(kVendCardPicture);
        return it != pictures.end() && it->second;
    };
    for (int i = 0; i < 32 && !cardShown(); ++i) {
        f.tick();
    }
    ASSERT_TRUE(cardShown());
    // The poll that began the session also revalued the cash: no second poll cycle in between.
    EXPECT_NEAR(f.sim.ledger().revalued(), 1.00, 1e-9);
    EXPECT_NEAR(f.machine.sessionFunds(), 6.00, 1e-9);
    f.expectAgreesWithLedger(0);
    f.ticks(48);
    EXPECT_NEAR(f.sim.ledger().revalued(), 1.00, 1e-9) << "revalued once";
    f.expectAgreesWithLedger(0);
}

TEST(VendingMachine, AsleepInBatteryModeNothingIsPolled) {
    test::SimBus sim;
    VendingMachine machine({0, false, false, 1});
    machine.start(sim.bus, mdb::OpenChangerSession(sim.bus, 1));
    EXPECT_TRUE(machine.view().batteryVisible);
    ASSERT_EQ(sim.tester.execute("coin 4"), "ok");
    const auto tick = [](test::SimBus& on, VendingMachine& m, bool asleep) {
        on.clock.advance(platform::Milliseconds{VendingMachine::kTickMs});
        m.tick(on.bus, asleep);
    };
    for (int i = 0; i < 64; ++i) {
        tick(sim, machine, true);
    }
    EXPECT_NEAR(sim.bus.changer.VmcCredit, 0.0, 1e-9) << "nothing polled while asleep";
    EXPECT_TRUE(machine.view().display.empty()) << "the display stands still";
    machine.wakeUp(sim.bus);
    for (int i = 0; i < 16; ++i) {
        tick(sim, machine, false);
    }
    EXPECT_NEAR(sim.bus.changer.VmcCredit, 1.00, 1e-9);

    // Without the battery mode the sleep button does not exist, so nothing pauses.
    test::SimBus plain;
    VendingMachine mains({0, false, false, 0});
    mains.start(plain.bus, mdb::OpenChangerSession(plain.bus, 1));
    EXPECT_FALSE(mains.view().batteryVisible);
    ASSERT_EQ(plain.tester.execute("coin 4"), "ok");
    for (int i = 0; i < 16; ++i) {
        tick(plain, mains, true);
    }
    EXPECT_NEAR(plain.bus.changer.VmcCredit, 1.00, 1e-9);
}

TEST(VendingMachine, TheEscrowLeverPaysTheCashBack) {
    for (const int payoutMode : {0, 2}) {
        SCOPED_TRACE(payoutMode);
        VendingFixture f(sim::SimConfig::Default(), payoutMode);
        ASSERT_EQ(f.run("coin 4"), "ok");
        ASSERT_EQ(f.run("coin 2"), "ok"); // 1.20
        f.ticks(16);
        ASSERT_EQ(f.run("escrow"), "ok");
        f.ticks(16);
        EXPECT_TRUE(f.machine.view().pictures.at(kVendLeverPicture));
        EXPECT_NEAR(f.sim.ledger().coinsPaidValue(), 1.20, 1e-9);
        EXPECT_TRUE(f.showsSoon("credit : | 0.00"));
        EXPECT_EQ(DisplayLine(f.machine.view().display, 1).substr(7, 4), "0.00");
        f.expectAgreesWithLedger(0);
    }
}

TEST(VendingMachine, AlternativePayoutAbove255UnitsGoesInChunks) {
    VendingFixture f(sim::SimConfig::Default(), 2);
    ASSERT_EQ(f.run("bill 2"), "ok"); // 20.00 = 400 units of 0.05
    f.ticks(40);
    ASSERT_NEAR(f.bus().changer.VmcCredit, 20.00, 1e-9);
    f.machine.selectProduct(f.bus(), 3); // 18.00 change = 360 units: more than one message holds
    EXPECT_NEAR(f.sim.ledger().coinsPaidValue(), 18.00, 1e-9);
    EXPECT_NEAR(f.bus().changer.VmcCredit, 0.0, 1e-9);
}

struct MissingCase {
    const char* name;
    void (*remove)(sim::SimConfig&);
    int linkState;
    const char* message;
};

TEST(VendingMachine, ADeviceMissingAtStartIsReportedAndTheOthersRun) {
    const MissingCase cases[] = {
        {"changer", [](sim::SimConfig& c) { c.changer.reset(); }, kVendNoChanger, "Changer | not connected"},
        {"validator", [](sim::SimConfig& c) { c.billValidator.reset(); }, kVendNoValidator,
         "Bill Validator | not connected"},
        {"reader", [](sim::SimConfig& c) { c.cashless.reset(); }, kVendAllRunning,
         "Cashless | not connected"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimConfig config = sim::SimConfig::Default();
        c.remove(config);
        VendingFixture f(config);
        EXPECT_EQ(f.machine.linkState(), c.linkState);
        EXPECT_TRUE(f.showsSoon(c.message));
        EXPECT_TRUE(f.showsSoon("Ready |"));
        if (config.billValidator) {
            ASSERT_EQ(f.run("bill 0"), "ok");
            f.ticks(40);
            EXPECT_EQ(f.sim.ledger().bills(0).stacked, 1);
            EXPECT_NEAR(f.bus().changer.VmcCredit, 5.00, 1e-9);
        }
    }
}

TEST(VendingMachine, AnUnpluggedChangerPutsTheMachineOutOfOrderUntilItAnswersAgain) {
    sim::SimConfig config = sim::SimConfig::Default();
    config.billValidator.reset();
    VendingFixture f(config);
    ASSERT_EQ(f.run("coin 4"), "ok");
    f.ticks(16);
    ASSERT_EQ(f.run("unplug changer"), "ok");
    f.ticks(16);
    EXPECT_EQ(f.machine.changerActive(), kDeviceAbsent);
    EXPECT_FALSE(f.machine.view().pictures.at(kVendChangerPicture));
    EXPECT_GE(f.machine.linkState(), kVendOutOfOrder);
    EXPECT_TRUE(f.showsSoon("Changer | No Communication"));
    EXPECT_TRUE(f.showsSoon("Out of | Order"));

    ASSERT_EQ(f.run("replug changer"), "ok");
    EXPECT_TRUE(f.showsSoon("VMC | was Reset"));
    EXPECT_TRUE(f.showsSoon("Ready |"));
    EXPECT_EQ(f.machine.linkState(), kVendAllRunning);
    EXPECT_EQ(f.machine.changerActive(), kDeviceRunning);
    EXPECT_TRUE(f.machine.view().pictures.at(kVendChangerPicture));
    f.expectAgreesWithLedger(0);
}

TEST(VendingMachine, AnUnpluggedValidatorIsDroppedAfterThreeMissedPolls) {
    VendingFixture f;
    f.ticks(16);
    ASSERT_EQ(f.run("unplug bill"), "ok");
    f.ticks(16 * 2);
    EXPECT_EQ(f.machine.validatorActive(), kDeviceRunning) << "two misses are forgiven";
    f.ticks(16);
    EXPECT_EQ(f.machine.validatorActive(), kDeviceAbsent);
    EXPECT_EQ(f.machine.linkState(), kVendAllRunning) << "the changer still runs";
    EXPECT_TRUE(f.showsSoon("Bill Validator | No Communication"));
}

TEST(VendingMachine, AReaderWithoutScaleFactorGetsNoVendAndTheCreditStays) {
    sim::SimConfig config = sim::SimConfig::Default();
    config.cashless->scaling = 0;
    VendingFixture f(config);
    ASSERT_EQ(f.run("coin 4"), "ok");
    f.ticks(16);
    f.machine.selectProduct(f.bus(), 2);
    EXPECT_FALSE(f.machine.vendBusy());
    EXPECT_EQ(f.sim.ledger().vendsApproved() + f.sim.ledger().vendsDenied(), 0);
}

TEST(VendingMachine, GermanDisplay) {
    VendingMachine machine({0, true, true});
    test::SimBus sim;
    machine.start(sim.bus, mdb::OpenChangerSession(sim.bus, 1));
    machine.tick(sim.bus);
    EXPECT_EQ(DisplayLine(machine.view().display, 0), "    PC Simulator    ");
    EXPECT_EQ(DisplayLine(machine.view().display, 1), "  Verkaufsautomat   ");
    EXPECT_TRUE(machine.view().darkDisplay);
    EXPECT_EQ(DisplayLine(VendingMessageText(kMsgValidatorConnected, true), 0), "  Banknotenprüfer   ");
    EXPECT_EQ(VendingMessageText(kMsgValidatorConnected, true).size(), 40U) << "one byte per character";
}

TEST(VendingMachine, CreditTextSitsByItsLength) {
    struct Case {
        double credit;
        const char* line;
    };
    for (const Case& c : {Case{0.5, "       0.50         "}, Case{12.3, "      12.30         "},
                          Case{123.4, "       123.40       "}, Case{1234.5, "      1234.50       "},
                          Case{12345.0, "12345.00            "}}) {
        EXPECT_EQ(DisplayLine(VendingMessageText(kMsgCredit, false, c.credit), 1), c.line) << c.credit;
    }
}

// Coins and bills through NAKs, damaged and missing answers at all three devices: once the bus is
// quiet again the credit and the tubes agree with what the devices counted in.
TEST(VendingMachine, CreditSurvivesEveryRetriedFaultAtOnce) {
    VendingFixture f;
    for (const char* device : {"changer", "bill", "cashless"}) {
        for (const char* kind : {"nak", "checksum", "silence"}) {
            ASSERT_EQ(f.run(std::string("fault ") + kind + " prob 0.05 at " + device), "ok");
        }
    }
    for (int round = 0; round < 60; ++round) {
        ASSERT_EQ(f.run(round % 10 == 9 ? "bill 0" : "coin " + std::to_string(1 + round % 4)), "ok");
        f.ticks(20);
    }
    ASSERT_EQ(f.run("fault clear"), "ok");
    f.ticks(200);
    EXPECT_GT(f.bus().changer.VmcCredit, 20.0);
    f.expectAgreesWithLedger(0);
}

struct MoneyCase {
    const char* name;
    Steps steps;
    double credit; // afterwards
    double cardFunds;
    double paidOut; // coins the changer paid
    int vended;
    void (*configure)(sim::SimConfig&) = nullptr;
    int payoutMode = 0;
};

void NoRevalue(sim::SimConfig& c) {
    c.cashless->revalueLimit = 0;
}
void LargeRevalueLimit(sim::SimConfig& c) {
    c.cashless->revalueLimit = 65535;
}

Steps Repeated(const Steps& steps, int times) {
    Steps out;
    for (int i = 0; i < times; ++i) {
        out.insert(out.end(), steps.begin(), steps.end());
    }
    return out;
}

Steps Then(Steps first, const Steps& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// Where money moves in the unusual cases: a card session during a cash sale, refused payouts,
// a reader's reset, amounts beyond 16 bits, sessions and revalues that end without an answer.
// Every unit stays accounted for, nothing waits forever, and the machine still sells. A NAK'd
// command goes out three times: a refusal NAKs all three, `after` lets the messages before it pass.
TEST(VendingMachine, MoneyStaysInBalanceWhereItMovesUnusually) {
    const MoneyCase cases[] = {
        {"a cash sale in a card session pays back only the cash part",
         {"card 0.50", "ticks 32", "coin 5", "ticks 32", "vend 1"},
         0.50,
         0.50,
         0.70,
         1,
         NoRevalue},
        {"the same by alternative payout",
         {"card 0.50", "ticks 32", "coin 5", "ticks 32", "vend 1"},
         0.50,
         0.50,
         0.70,
         1,
         NoRevalue,
         2},
        {"a refused DISPENSE vends nothing and keeps the price",
         {"bill 0", "ticks 40", "fault nak next 3 after 1 at changer", "vend 1"},
         5.00,
         0,
         0,
         0},
        {"a refused ALTERNATIVE PAYOUT vends nothing and keeps the price",
         {"bill 0", "ticks 40", "fault nak next 3 at changer", "vend 1"},
         5.00,
         0,
         0,
         0,
         nullptr,
         2},
        {"a reader's reset leaves the cash",
         {"coin 3", "ticks 16", "reset cashless", "ticks 32", "coin 3", "ticks 16"},
         1.00,
         0,
         0,
         0},
        {"a reader's reset takes the card part and the reader takes cards again",
         {"card 2.00", "ticks 32", "reset cashless", "ticks 48", "card 1.00", "ticks 32"},
         1.00,
         1.00,
         0,
         0},
        {"cash beyond 16 bits is offered whole to a reader that refuses it",
         Then(Repeated({"bill 3", "ticks 40"}, 14), {"card 1.00", "ticks 48"}), 701.00, 1.00, 0, 0},
        {"cash beyond 16 bits goes onto the card as far as a REVALUE carries",
         Then(Repeated({"bill 3", "ticks 40"}, 14), {"card 1.00", "ticks 48"}), 701.00, 656.35, 0, 0,
         LargeRevalueLimit},
        {"a session cancelled while a card vend waits",
         {"card 2.00", "ticks 32", "card remove", "vend 2", "ticks 48"},
         0,
         0,
         0,
         0},
        {"a reader's reset while a card vend waits",
         {"card 2.00", "ticks 32", "vend 2", "reset cashless", "ticks 48"},
         0,
         0,
         0,
         0},
        {"a REVALUE answered with NAK is asked again",
         {"card 2.00", "ticks 32", "coin 4", "fault nak next 3 at cashless", "ticks 48"},
         3.00,
         3.00,
         0,
         0},
        {"a REVALUE without answer is asked again",
         {"card 2.00", "ticks 32", "coin 4", "fault silence next 6 at cashless", "ticks 48"},
         3.00,
         3.00,
         0,
         0},
        // Found by the soak.
        {"a REVALUE after the reader's reset is refused, the cash stays",
         {"card 0.50", "ticks 16", "coin 3", "reset cashless", "ticks 32"},
         0.50,
         0,
         0,
         0},
        {"a reader that refused its RESET at a reconnect keeps the session",
         {"card 1.00", "ticks 16", "fault nak next 6 at cashless", "reset changer", "ticks 16"},
         1.00,
         1.00,
         0,
         0},
        {"a card taken out twice ends its session once",
         {"card 1.00", "fault nak next 9 at cashless", "card remove", "ticks 40", "card remove",
          "card remove", "ticks 40", "card 2.00", "ticks 48"},
         2.00,
         2.00,
         0,
         0},
        {"a changer dropped for a silent poll is found again",
         {"fault silence next 6 at changer", "ticks 40"},
         0,
         0,
         0,
         0},
        {"a changer refusing its start-up is started again",
         {"ticks 40", "fault nak next 3 after 1 at changer", "reset bill", "ticks 4"},
         0,
         0,
         0,
         0},
        {"a reader silent at a reconnect is found again",
         {"card 2.00", "ticks 40", "fault silence next 9 at cashless", "reset changer", "ticks 40"},
         2.00,
         2.00,
         0,
         0},
        {"a changer's reset seen by a busy poll during the change",
         {"bill 0", "ticks 40", "reset changer", "vend 1"},
         0,
         0,
         3.70,
         1},
        {"a DISPENSE refused after 15 coins keeps those paid",
         {"bill 1", "ticks 40", "bill 1", "ticks 40", "coin 1", "fault nak next 3 after 3 at changer",
          "vend 2"},
         5.10,
         0,
         15.00,
         0},
        {"a refused VEND SUCCESS is sent again",
         {"card 5.00", "ticks 16", "fault nak next 3 after 2 at cashless", "vend 1", "ticks 16"},
         3.70,
         3.70,
         0,
         1},
        {"a refused SESSION COMPLETE is sent again",
         {"card 1.00", "ticks 13", "card remove", "coin 3", "fault nak next 3 after 2 at cashless",
          "ticks 40"},
         0,
         0,
         0,
         0},
        {"a refused SETUP leaves no bill uncredited",
         {"fault nak next 3 after 2 at bill", "reset changer", "ticks 16", "bill 1", "ticks 40"},
         0,
         0,
         0,
         0},
    };
    for (const MoneyCase& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimConfig config = sim::SimConfig::Default();
        if (c.configure != nullptr) {
            c.configure(config);
        }
        VendingFixture f(config, c.payoutMode);
        f.ticks(16);
        const bool played = std::all_of(c.steps.begin(), c.steps.end(), [&f](const std::string& step) {
            const std::string reply = f.play(step);
            EXPECT_EQ(reply, "ok") << step;
            EXPECT_EQ(f.moneyError(), "") << "after " << step;
            return reply == "ok";
        });
        if (!played) {
            continue;
        }
        EXPECT_NEAR(f.bus().changer.VmcCredit, c.credit, 1e-6);
        EXPECT_NEAR(f.machine.sessionFunds(), c.cardFunds, 1e-6);
        EXPECT_NEAR(f.sim.ledger().coinsPaidValue(), c.paidOut, 1e-6);
        EXPECT_EQ(f.machine.productsVended(), c.vended);
        EXPECT_TRUE(f.stillVends());
        EXPECT_EQ(f.moneyError(), "");
    }
}

// A changer that keeps paying out: the machine follows it for 200 PAYOUT VALUE POLLs and 200
// PAYOUT STATUS polls, 100 ms apart while busy, and then goes on.
TEST(VendingMachine, AlternativePayoutFollowsTheChangerForItsOwnPollCounts) {
    sim::SimConfig config = sim::SimConfig::Default();
    config.changer->payoutPerCoin = std::chrono::hours{1};
    VendingFixture f(config, 2);
    ASSERT_EQ(f.run("coin 4"), "ok");
    ASSERT_EQ(f.run("coin 4"), "ok");
    f.ticks(16);
    const platform::Milliseconds before = f.sim.clock.now();
    f.machine.selectProduct(f.bus(), 1);
    const auto waited = std::chrono::duration_cast<std::chrono::seconds>(f.sim.clock.now() - before);
    EXPECT_GE(waited.count(), 40);
    EXPECT_LE(waited.count(), 45);
}

TEST(DisplayQueue, KeepsTheNewestElevenAndRepeatsTheLastShown) {
    DisplayQueue q;
    for (int code = 1; code <= 14; ++code) {
        q.add(code);
    }
    EXPECT_EQ(q.count(), 11);
    std::vector<int> out;
    while (q.count() > 0) {
        out.push_back(q.next());
    }
    EXPECT_EQ(out, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(q.next(), 0);
    q.repeatLast();
    EXPECT_EQ(q.next(), 14);
}

} // namespace
} // namespace tolvan::simulators
