// The cashless reader at 10, byte for byte against the MDB cashless device command set.
#include "sim/scenario.h"
#include "tests/sim/sim_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::sim::test {
namespace {

const Bytes kConfig{0x01, 0x03, 0x19, 0x78, 0x01, 0x02, 0x05, 0x00};
const Bytes kVmcSetup{0x11, 0x00, 0x03, 0x10, 0x02, 0x01};

Bytes RequestId() {
    Bytes m{0x17, 0x00, 'Z', 'E', 'K'};
    m.resize(31, 0x30);
    return m;
}

Bytes ReaderId(bool withFeatures) {
    Bytes id{0x09, 'T', 'L', 'V'};
    for (const char c : std::string("SIM000000003SIM CASHLESS")) {
        id.push_back(static_cast<std::uint8_t>(c));
    }
    id.insert(id.end(), {0x01, 0x00});
    if (withFeatures) {
        id.insert(id.end(), {0x00, 0x00, 0x00, 0x00});
    }
    return id;
}

// A reader brought up to "enabled" as a VMC does it.
struct Reader : SimFixture {
    explicit Reader(SimConfig config = SimConfig::Default()) : SimFixture(std::move(config)) {
        mdb({0x10});
        EXPECT_EQ(mdb({0x12}), WithChecksum({0x00})) << "JUST RESET";
        mdb(kVmcSetup);
        mdb(RequestId());
        EXPECT_EQ(mdb({0x14, 0x01}), kAck);
    }
};

TEST(CashlessReader, GivesConfigurationAndIdentificationWithTheCommand) {
    SimFixture sim;
    EXPECT_EQ(sim.mdb({0x10}), kAck);
    EXPECT_EQ(sim.mdb({0x12}), WithChecksum({0x00}));
    EXPECT_EQ(sim.mdb(kVmcSetup), WithChecksum(kConfig));
    EXPECT_EQ(sim.mdb({0x11, 0x01, 0x00, 0x28, 0x00, 0x10}), kAck);
    EXPECT_EQ(sim.mdb(RequestId()), WithChecksum(ReaderId(true)));
    EXPECT_EQ(sim.mdb({0x17, 0x04, 0x00, 0x00, 0x00, 0x00}), kAck);
    EXPECT_EQ(sim.mdb({0x12}), kAck);
}

TEST(CashlessReader, CanGiveConfigurationAndIdentificationAtTheNextPoll) {
    SimConfig config = SimConfig::Default();
    config.cashless->configWithSetup = false;
    config.cashless->idWithRequest = false;
    config.cashless->level = 2;
    SimFixture sim{config};
    sim.mdb({0x12});
    EXPECT_EQ(sim.mdb(kVmcSetup), kAck);
    Bytes level2 = kConfig;
    level2[1] = 0x02;
    EXPECT_EQ(sim.mdb({0x12}), WithChecksum(level2));
    EXPECT_EQ(sim.mdb(RequestId()), kAck);
    EXPECT_EQ(sim.mdb({0x12}), WithChecksum(ReaderId(false)));
    EXPECT_TRUE(sim.mdb({0x17, 0x04, 0x00, 0x00, 0x00, 0x00}).empty())
        << "no optional features below level 3";
}

TEST(CashlessReader, VendSessionWithinTheCardFunds) {
    Reader sim;
    EXPECT_EQ(sim.run("card 5.00"), "ok");
    // BEGIN SESSION: funds 500 (scale 1, 2 decimals), media id unknown, normal card, no data.
    EXPECT_EQ(sim.mdb({0x12}), WithChecksum({0x03, 0x01, 0xF4, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}));
    EXPECT_EQ(sim.mdb({0x13, 0x00, 0x00, 0x96, 0x00, 0x01}), kAck); // 1.50, item 1
    EXPECT_EQ(sim.mdb({0x12}), WithChecksum({0x05, 0x00, 0x96})) << "VEND APPROVED";
    EXPECT_EQ(sim.mdb({0x13, 0x02, 0x00, 0x01}), kAck);
    EXPECT_EQ(sim.mdb({0x13, 0x00, 0x01, 0x90, 0x00, 0x02}), kAck); // 4.00 > 3.50 left
    EXPECT_EQ(sim.mdb({0x12}), WithChecksum({0x06})) << "VEND DENIED";
    EXPECT_EQ(sim.mdb({0x13, 0x01}), WithChecksum({0x06})) << "VEND CANCEL";
    EXPECT_EQ(sim.mdb({0x13, 0x04}), WithChecksum({0x07})) << "SESSION COMPLETE ends the session";
    const std::string ledger = sim.tester.ledgerJson();
    EXPECT_NE(ledger.find("\"granted\": 5.00, \"spent\": 1.50"), std::string::npos) << ledger;
}

TEST(CashlessReader, RevalueWithinTheLimit) {
    Reader sim;
    EXPECT_EQ(sim.mdb({0x15, 0x01}), WithChecksum({0x0F, 0x13, 0x88})) << "limit 50.00";
    EXPECT_EQ(sim.mdb({0x15, 0x00, 0x00, 0xFA}), WithChecksum({0x0E})) << "no card to take it";
    EXPECT_EQ(sim.run("card 1.00"), "ok");
    sim.mdb({0x12}); // BEGIN SESSION
    EXPECT_EQ(sim.mdb({0x15, 0x00, 0x00, 0xFA}), WithChecksum({0x0D})) << "2.50 approved";
    EXPECT_EQ(sim.mdb({0x15, 0x00, 0x13, 0x88}), WithChecksum({0x0E})) << "beyond the limit";
    EXPECT_EQ(sim.mdb({0x15, 0x01}), WithChecksum({0x0F, 0x12, 0x8E}));
}

TEST(CashlessReader, CardNeedsAnEnabledReaderAndRequestsReachThePoll) {
    SimFixture sim;
    EXPECT_EQ(sim.run("card 1.00"), "error: the reader is not enabled by the VMC; card refused");
    EXPECT_EQ(sim.run("card lots"), "error: usage: card FUNDS [adult|minor] (e.g. card 5.00) or card remove");
    sim.mdb({0x12});
    EXPECT_EQ(sim.run("cashless timedate"), "ok");
    EXPECT_EQ(sim.mdb({0x12}), WithChecksum({0x11}));
    EXPECT_EQ(sim.run("cashless display Hello"), "ok");
    Bytes display{0x02, 0x32, 'H', 'e', 'l', 'l', 'o'};
    display.resize(2 + 32, ' ');
    EXPECT_EQ(sim.mdb({0x12}), WithChecksum(display));
}

TEST(CashlessReader, LevelOneBeginSessionCarriesTheFundsOnly) {
    SimConfig config = SimConfig::Default();
    config.cashless->level = 1;
    Reader sim{config};
    EXPECT_EQ(sim.run("card 0.75"), "ok");
    EXPECT_EQ(sim.mdb({0x12}), WithChecksum({0x03, 0x00, 0x4B}));
    EXPECT_TRUE(sim.mdb({0x15, 0x01}).empty()) << "no revalue at level 1";
}

TEST(CashlessReader, NegativeVendPaysOntoTheCardOnlyWhenConfirmed) {
    struct Case {
        const char* what;
        Bytes confirm; // what the VMC sends after the approval
        const char* ledger;
    };
    const Case cases[] = {
        {"VEND SUCCESS",
         {0x13, 0x02, 0x00, 0x02},
         "\"refunded\": 0.80, \"negative_vends_approved\": 1, \"negative_vends_denied\": 0"},
        {"VEND FAILURE",
         {0x13, 0x03},
         "\"refunded\": 0.00, \"negative_vends_approved\": 1, \"negative_vends_denied\": 0"},
    };
    for (const Case& c : cases) {
        Reader sim;
        ASSERT_EQ(sim.run("card 1.00"), "ok");
        sim.mdb({0x12});
        // 0.80 for item 2, approved at once.
        EXPECT_EQ(sim.mdb({0x13, 0x06, 0x00, 0x50, 0x00, 0x02}), WithChecksum({0x05, 0x00, 0x50})) << c.what;
        EXPECT_EQ(sim.mdb(c.confirm), kAck) << c.what;
        EXPECT_NE(sim.tester.ledgerJson().find(c.ledger), std::string::npos) << c.what << '\n'
                                                                             << sim.tester.ledgerJson();
        // What the card holds now: a vend of all of it is approved, a cent more is not.
        const bool refunded = c.confirm[1] == 0x02;
        const Bytes all{0x13, 0x00, 0x00, static_cast<std::uint8_t>(refunded ? 180 : 100), 0x00, 0x01};
        Bytes more = all;
        ++more[3];
        EXPECT_EQ(sim.mdb(more), kAck);
        EXPECT_EQ(sim.mdb({0x12}), WithChecksum({0x06})) << c.what;
        EXPECT_EQ(sim.mdb(all), kAck);
        EXPECT_EQ(sim.mdb({0x12}), WithChecksum({0x05, 0x00, all[3]})) << c.what;
    }
}

TEST(CashlessReader, NegativeVendNeedsASessionAndLevelTwo) {
    Reader sim;
    EXPECT_EQ(sim.mdb({0x13, 0x06, 0x00, 0x50, 0x00, 0x02}), WithChecksum({0x06})) << "no card";
    EXPECT_NE(sim.tester.ledgerJson().find("\"negative_vends_approved\": 0, \"negative_vends_denied\": 1"),
              std::string::npos)
        << sim.tester.ledgerJson();

    SimConfig config = SimConfig::Default();
    config.cashless->level = 1;
    Reader level1{config};
    ASSERT_EQ(level1.run("card 1.00"), "ok");
    level1.mdb({0x12});
    EXPECT_TRUE(level1.mdb({0x13, 0x06, 0x00, 0x50, 0x00, 0x02}).empty());
}

TEST(CashlessReader, AgeQueryIsAnsweredByTheCardInTheReader) {
    const Bytes dravo{0x17, 0xFF, 0x05, 0x06, 0x10, 'D', 'R', 'A', 'V', 'O'};
    const Bytes dravs{0x17, 0xFF, 0x06, 0x06, 0x00, 'D', 'R', 'A', 'V', 'S'};
    struct Case {
        const char* card; // control command, empty: no card
        Bytes query;
        Bytes response; // at the next POLL; a lone ACK when nothing follows
    };
    const Case cases[] = {
        {"card 5.00", dravo, WithChecksum({0xFF, 0x05, 0x06, 0x1F, 'D', 'R', 'A', 'V', 'O'})},
        {"card 5.00 adult", dravs, WithChecksum({0xFF, 0x06, 0x06, 0x1F, 'D', 'R', 'A', 'V', 'S'})},
        {"card 5.00 minor", dravo, WithChecksum({0xFF, 0x05, 0x06, 0x0E, 'D', 'R', 'A', 'V', 'O'})},
        {"", dravo, kAck},
        {"card 5.00", {0x17, 0xFF, 0x05, 0x06, 0x00, 'E', 'Q', 'A', 'V', 'O'}, kAck},
    };
    for (const Case& c : cases) {
        Reader sim;
        if (*c.card != '\0') {
            ASSERT_EQ(sim.run(c.card), "ok");
            sim.mdb({0x12});
        }
        EXPECT_EQ(sim.mdb(c.query), kAck) << c.card;
        EXPECT_EQ(sim.mdb({0x12}), c.response) << c.card;
    }
}

TEST(CashlessReader, DeniesEveryVendWhenToldTo) {
    Reader sim;
    ASSERT_EQ(sim.run("card 5.00"), "ok");
    sim.mdb({0x12});
    EXPECT_EQ(sim.run("cashless approve no"), "ok");
    EXPECT_EQ(sim.mdb({0x13, 0x00, 0x00, 0x10, 0x00, 0x01}), kAck);
    EXPECT_EQ(sim.mdb({0x12}), WithChecksum({0x06}));
    EXPECT_EQ(sim.run("cashless approve yes"), "ok");
    EXPECT_EQ(sim.mdb({0x13, 0x00, 0x00, 0x10, 0x00, 0x01}), kAck);
    EXPECT_EQ(sim.mdb({0x12}), WithChecksum({0x05, 0x00, 0x10}));
    EXPECT_EQ(sim.run("cashless approve maybe"),
              "error: usage: cashless timedate | cashless display TEXT | cashless approve yes|no");
    EXPECT_NE(sim.tester.ledgerJson().find("\"vends_approved\": 1, \"vends_denied\": 1}"), std::string::npos)
        << sim.tester.ledgerJson();
}

TEST(CashlessReader, ACardComesAndGoesOnTheScenarioScheduleAndFaultsHitTheReader) {
    Reader sim;
    Scenario scenario = Scenario::Parse("100 card 2.00 minor\n"
                                        "+1s card remove\n"
                                        "+10 fault silence next 1 at cashless\n");
    ASSERT_TRUE(scenario.problems().empty());
    EXPECT_TRUE(scenario.runDue(sim.tester, platform::Milliseconds{100}).empty());
    EXPECT_EQ(sim.mdb({0x12}), WithChecksum({0x03, 0x00, 0xC8, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}));
    EXPECT_EQ(sim.mdb({0x17, 0xFF, 0x05, 0x06, 0x10, 'D', 'R', 'A', 'V', 'O'}), kAck);
    EXPECT_EQ(sim.mdb({0x12}), WithChecksum({0xFF, 0x05, 0x06, 0x0E, 'D', 'R', 'A', 'V', 'O'})) << "minor";
    EXPECT_TRUE(scenario.runDue(sim.tester, platform::Milliseconds{1110}).empty());
    EXPECT_TRUE(sim.mdb({0x12}).empty()) << "the fault silences one message";
    EXPECT_EQ(sim.mdb({0x12}), WithChecksum({0x04})) << "SESSION CANCEL REQUEST";
    EXPECT_EQ(sim.mdb({0x13, 0x04}), WithChecksum({0x07}));
    EXPECT_EQ(sim.run("card remove"), "error: no session is open");
}

} // namespace
} // namespace tolvan::sim::test
