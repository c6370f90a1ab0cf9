// Scripted faults and what they do to the bytes the PC receives and to the peripheral's state.
#include "tests/sim/sim_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::sim::test {
namespace {

using platform::Milliseconds;

// A changer with one coin waiting: the POLL answer 51 15 + checksum.
struct CoinWaiting : SimFixture {
    explicit CoinWaiting(std::uint8_t firmwareMinor = 7) : SimFixture(Config(firmwareMinor)) {
        mdb({0x0B});
        ack();
        mdb({0x0C, 0x00, 0x3F, 0x00, 0x00});
        EXPECT_EQ(run("coin 1"), "ok");
    }
    static SimConfig Config(std::uint8_t minor) {
        SimConfig c = SimConfig::Default();
        c.tester.firmwareMinor = minor;
        return c;
    }
};

const Bytes kCoinPairs{0x00, 0x51, 0x00, 0x15, 0x01, 0x66};

TEST(Faults, BusFaultsChangeWhatTheTesterHearsAndTheCoinIsNotLost) {
    struct Case {
        const char* fault;
        Bytes pairs;
    };
    const Case cases[] = {
        {"fault silence", {}},
        {"fault nak", {0x01, 0xFF}},
        {"fault checksum", {0x00, 0x51, 0x00, 0x15, 0x01, 0x66 ^ 0x5A}},
    };
    for (const auto& c : cases) {
        CoinWaiting sim;
        EXPECT_EQ(sim.run(c.fault), "ok");
        EXPECT_EQ(sim.pairs({0x0B}), c.pairs) << c.fault;
        // The damaged answer was not acknowledged by the Tester: the coin comes again.
        EXPECT_EQ(sim.pairs({0x0B}), kCoinPairs) << c.fault;
        EXPECT_EQ(sim.mdb({0x0B}), kAck) << c.fault;
    }
}

TEST(Faults, DroppedLastByteLeavesTheAnswerUnacknowledgedOnOldFirmware) {
    CoinWaiting sim{6};
    EXPECT_EQ(sim.run("fault drop"), "ok");
    EXPECT_EQ(sim.pairs({0x0B}), (Bytes{0x00, 0x51, 0x00, 0x15, 0x01}));
    EXPECT_EQ(sim.pairs({0x0B}), kCoinPairs) << "repeated at the next POLL";
}

TEST(Faults, SplitAndLateAnswersArriveInTimeSteps) {
    CoinWaiting sim;
    EXPECT_EQ(sim.run("fault split"), "ok");
    EXPECT_EQ(sim.pairs({0x0B}), (Bytes{0x00, 0x51, 0x00}));
    sim.clock.advance(Milliseconds{49});
    EXPECT_TRUE(sim.ready().empty());
    sim.clock.advance(Milliseconds{1});
    EXPECT_EQ(sim.ready(), (Bytes{0x15, 0x01, 0x66}));

    EXPECT_EQ(sim.run("fault late"), "ok");
    EXPECT_TRUE(sim.pairs({0x0B}).empty());
    sim.clock.advance(Milliseconds{500});
    EXPECT_EQ(sim.ready(), (Bytes{0x01, 0x00}));
}

TEST(Faults, ALostAckLeavesTheAnswerWithTheChangerAndAnAckAfterNoAnswerReachesNobody) {
    CoinWaiting sim{6};
    EXPECT_EQ(sim.run("fault ack"), "ok");
    EXPECT_EQ(sim.pairs({0x0B}), kCoinPairs);
    sim.ack(); // lost
    EXPECT_EQ(sim.pairs({0x0B}), kCoinPairs) << "sent again";
    sim.ack();
    EXPECT_EQ(sim.mdb({0x0B}), kAck);

    CoinWaiting silenced{6};
    EXPECT_EQ(silenced.pairs({0x0B}), kCoinPairs);
    EXPECT_EQ(silenced.run("fault silence"), "ok");
    EXPECT_TRUE(silenced.pairs({0x0B}).empty());
    silenced.ack(); // too late for the answer before, and this message had none
    EXPECT_EQ(silenced.pairs({0x0B}), kCoinPairs);
}

TEST(Faults, OneFaultAMessageUnlessIndependent) {
    for (const bool independent : {false, true}) {
        CoinWaiting sim;
        if (independent) {
            EXPECT_EQ(sim.run("fault mode independent"), "ok");
        }
        EXPECT_EQ(sim.run("fault checksum"), "ok");
        EXPECT_EQ(sim.run("fault drop"), "ok");
        const Bytes damaged{0x00, 0x51, 0x00, 0x15, 0x01, 0x66 ^ 0x5A};
        EXPECT_EQ(sim.pairs({0x0B}), independent ? Bytes(damaged.begin(), damaged.end() - 1) : damaged);
    }
}

TEST(Faults, CountProbabilityAndDeviceLimitTheFault) {
    SimFixture sim;
    EXPECT_EQ(sim.run("fault nak next 2 at bill"), "ok");
    EXPECT_EQ(sim.mdb({0x08}), kAck) << "the changer is not hit";
    EXPECT_EQ(sim.mdb({0x30}), Bytes{0xFF});
    EXPECT_EQ(sim.mdb({0x30}), Bytes{0xFF});
    EXPECT_EQ(sim.mdb({0x30}), kAck) << "two messages only";
    EXPECT_EQ(sim.run("fault silence prob 1"), "ok");
    EXPECT_TRUE(sim.mdb({0x08}).empty());
    EXPECT_TRUE(sim.mdb({0x30}).empty());
    EXPECT_EQ(sim.run("fault clear"), "ok");
    EXPECT_EQ(sim.mdb({0x08}), kAck);
    EXPECT_EQ(sim.run("fault checksum prob 0"), "ok");
    EXPECT_EQ(sim.mdb({0x09})[0], 0x03);
    EXPECT_EQ(sim.run("fault clear"), "ok");
    EXPECT_EQ(sim.run("fault nak next 2 after 1 at bill"), "ok");
    EXPECT_EQ(sim.mdb({0x08}), kAck) << "the changer's messages do not count";
    EXPECT_EQ(sim.mdb({0x30}), kAck) << "one message passes first";
    EXPECT_EQ(sim.mdb({0x30}), Bytes{0xFF});
    EXPECT_EQ(sim.mdb({0x30}), Bytes{0xFF});
    EXPECT_EQ(sim.mdb({0x30}), kAck);
}

TEST(Faults, BadFaultCommandsChangeNothing) {
    SimFixture sim;
    for (const char* bad : {"fault", "fault fire", "fault nak next", "fault nak next 0", "fault nak prob 2",
                            "fault nak at hopper", "fault nak soon 1", "fault nak after -1",
                            "fault nak after", "fault mode", "fault mode double"}) {
        EXPECT_EQ(sim.run(bad).rfind("error: ", 0), 0U) << bad;
    }
    EXPECT_EQ(sim.mdb({0x08}), kAck);
}

TEST(Faults, UnpluggedDeviceIsSilentAndWakesUpResetAfterReplug) {
    SimFixture sim;
    sim.mdb({0x0B});
    EXPECT_EQ(sim.run("unplug changer"), "ok");
    EXPECT_TRUE(sim.mdb({0x0B}).empty());
    EXPECT_EQ(sim.run("replug changer"), "ok");
    EXPECT_EQ(sim.mdb({0x0B}), WithChecksum({0x0B}));
    EXPECT_EQ(sim.run("reset bill"), "ok");
    EXPECT_EQ(sim.run("unplug hopper"), "error: there is no hopper on the bus");
    EXPECT_EQ(sim.run("event changer 0C"), "ok"); // coin jam
    EXPECT_EQ(sim.mdb({0x0B}), WithChecksum({0x0C}));
}

} // namespace
} // namespace tolvan::sim::test
