// The K7 validator at 78: the maker's changer-like command layout.
#include "sim/sim_config_file.h"
#include "tests/sim/sim_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::sim::test {
namespace {

SimConfig WithK7() {
    SimConfig config = SimConfig::Default();
    config.k7 = K7Settings{};
    config.k7->block = {1, 2, 3, 4, 5, 6, 7, 8};
    return config;
}

TEST(K7Validator, SetupIdentificationAndSettingsWrite) {
    SimFixture sim{WithK7()};
    EXPECT_EQ(sim.mdb({0x78}), kAck);
    EXPECT_EQ(sim.mdb({0x7B}), WithChecksum({0x0B}));
    Bytes setup{0x01, 0x19, 0x78, 0x05, 0x02, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 4, 10, 20, 40};
    setup.resize(30, 0);
    EXPECT_EQ(sim.mdb({0x79}), WithChecksum(setup));
    const Bytes id = sim.mdb({0x7F, 0x00});
    ASSERT_EQ(id.size(), 34U);
    EXPECT_EQ(id[29], 0x04) << "first optional-feature byte";
    EXPECT_EQ(sim.mdb({0x7E, 0xF0, 1, 2, 3, 4, 5, 6, 7, 8}), kAck);
    EXPECT_EQ(sim.mdb({0x7C, 0xFF, 0xFF, 0xFF, 0xFF}), kAck);
    EXPECT_EQ(sim.run("k7 coin 3"), "ok");
    EXPECT_EQ(sim.mdb({0x7B}), WithChecksum({0x83, 0x62})) << "coin 3 accepted, sorted to MR as just written";
    const std::string ledger = sim.tester.ledgerJson();
    EXPECT_NE(ledger.find("\"coins\": {}, \"k7_coins\": {\"3\": {\"cashbox\": 1, \"reject\": 0}}, "
                          "\"coins_in_value\": 0.50"),
              std::string::npos)
        << ledger;
}

// Coin types 0..3 sorted to L, ML, MR and R by the default values.
SimConfig WithSortingPaths() {
    SimConfig config = WithK7();
    config.k7->block = {0x84, 0x21, 0, 0, 0, 0, 0, 0};
    return config;
}

// Enables every coin type and takes the JUST RESET.
void Start(SimFixture& sim) {
    ASSERT_EQ(sim.mdb({0x7C, 0xFF, 0xFF, 0xFF, 0xFF}), kAck);
    ASSERT_EQ(sim.mdb({0x7B}), WithChecksum({0x0B}));
}

TEST(K7Validator, CoinsCarryTheirSortingPathAndAreBooked) {
    struct Case {
        const char* command;
        Bytes poll;
    };
    const Case cases[] = {
        {"k7 coin 0", {0x80, 0x68}},   {"k7 coin 1", {0x81, 0x64}},
        {"k7 coin 2", {0x82, 0x62}},   {"k7 coin 3", {0x83, 0x61}},
        {"k7 coin 4", {0x84, 0x60}},   {"k7 coin 0 R", {0x80, 0x61}},
        {"k7 coin 1 L", {0x81, 0x68}}, {"k7 coin 2 cashbox", {0x82, 0x60}},
        {"k7 coin 5 reject", {0x95}}, // routing 1: not credited
    };
    SimFixture sim{WithSortingPaths()};
    Start(sim);
    for (const Case& c : cases) {
        EXPECT_EQ(sim.run(c.command), "ok") << c.command;
        EXPECT_EQ(sim.mdb({0x7B}), WithChecksum(c.poll)) << c.command;
    }
    EXPECT_EQ(sim.tester.ledger().k7Coins(0).cashbox, 2);
    EXPECT_EQ(sim.tester.ledger().k7Coins(5).reject, 1);
    EXPECT_DOUBLE_EQ(sim.tester.ledger().coinsInValue(), 0.05 * 2 + 0.10 * 2 + 0.20 * 2 + 0.50 + 1.00);
    EXPECT_EQ(sim.run("k7 coin 3 tube"), "error: the K7 validator has no tubes");
    EXPECT_EQ(sim.run("k7 coin 3 up"),
              "error: route must be cashbox, reject or a sorting path L, ML, MR or R, not 'up'");
    EXPECT_EQ(sim.run("k7 coin 9"), "error: the K7 validator has no coin type 9");
}

TEST(K7Validator, DisabledCoinTypeIsNotCredited) {
    SimFixture sim{WithK7()};
    ASSERT_EQ(sim.mdb({0x7C, 0x00, 0x01, 0x00, 0x00}), kAck); // coin type 0 only
    EXPECT_EQ(sim.run("k7 coin 0"), "ok");
    EXPECT_EQ(sim.run("k7 coin 1"), "ok");
    EXPECT_EQ(sim.mdb({0x7B}), WithChecksum({0x0B, 0x80, 0x60, 0x91}));
    EXPECT_DOUBLE_EQ(sim.tester.ledger().coinsInValue(), 0.05);
}

TEST(K7Validator, DefaultValuesAreWrittenReadBackAndRestored) {
    SimFixture sim{WithSortingPaths()};
    Start(sim);
    const Bytes factory{0x19, 0x78, 0x05, 0x02, 0x00, 0x84, 0x21, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(sim.mdb({0x7F, 0x01}), WithChecksum(factory));
    const Bytes written{0x05, 0x54, 0x32, 0x13, 0x03, 0x54, 0x32, 0x01, 0x00};
    Bytes write{0x7E};
    write.insert(write.end(), written.begin(), written.end());
    EXPECT_EQ(sim.mdb(write), kAck);
    Bytes readBack{0x19, 0x78, 0x05, 0x02};
    readBack.insert(readBack.end(), written.begin(), written.end());
    EXPECT_EQ(sim.mdb({0x7F, 0x01}), WithChecksum(readBack));
    EXPECT_EQ(sim.mdb({0x78}), kAck) << "the default values outlive a reset";
    EXPECT_EQ(sim.mdb({0x7B}), WithChecksum({0x0B}));
    const Bytes setup = sim.mdb({0x79});
    ASSERT_EQ(setup.size(), 31U);
    EXPECT_EQ(Bytes(setup.begin() + 5, setup.begin() + 14), written) << "SETUP bytes 5..13";
    ASSERT_EQ(sim.mdb({0x7C, 0xFF, 0xFF, 0xFF, 0xFF}), kAck);
    EXPECT_EQ(sim.run("k7 coin 0"), "ok");
    EXPECT_EQ(sim.mdb({0x7B}), WithChecksum({0x80, 0x64})) << "coin type 0 now sorted by 5 = ML and R: ML";
    EXPECT_EQ(sim.mdb({0x7F, 0x03}), kAck);
    EXPECT_EQ(sim.mdb({0x7F, 0x01}), WithChecksum(factory));
    EXPECT_TRUE(sim.mdb({0x7E, 1, 2, 3}).empty()) << "a short write is not answered";
    EXPECT_EQ(sim.mdb({0x7F, 0x01}), WithChecksum(factory));
}

TEST(K7Validator, BlockSwitchChangesTheCoinSetAfterTheChangeover) {
    SimConfig config = WithK7();
    config.k7->changeoverMs = 3000;
    SimFixture sim{config};
    Start(sim);
    EXPECT_EQ(sim.mdb({0x7F, 0x00})[29], 0x04) << "two blocks, block 0 active";
    EXPECT_EQ(sim.mdb({0x7F, 0x02, 0x01}), kAck);
    EXPECT_EQ(sim.mdb({0x7F, 0x02, 0x00}), Bytes{0xFF}) << "no second switch during the changeover";
    EXPECT_EQ(sim.run("k7 coin 0"), "ok");
    EXPECT_EQ(sim.mdb({0x7B}), WithChecksum({0x90, 0x01})) << "coin returned, validator busy";
    sim.clock.advance(platform::Milliseconds{2999});
    EXPECT_EQ(sim.mdb({0x7B}), WithChecksum({0x01}));
    EXPECT_EQ(sim.mdb({0x7F, 0x00})[29], 0x04);
    sim.clock.advance(platform::Milliseconds{1});
    EXPECT_EQ(sim.mdb({0x7B}), kAck);
    EXPECT_EQ(sim.mdb({0x7F, 0x00})[29], 0x05) << "block 1 active";
    const Bytes setup = sim.mdb({0x79});
    ASSERT_EQ(setup.size(), 31U);
    EXPECT_EQ(Bytes(setup.begin() + 14, setup.begin() + 22), (Bytes{0, 0, 4, 10, 20, 40, 100, 200}));
    EXPECT_EQ(sim.run("k7 coin 0"), "ok");
    EXPECT_EQ(sim.run("k7 coin 7"), "ok");
    EXPECT_EQ(sim.mdb({0x7B}), WithChecksum({0x90, 0x87, 0x64})) << "type 0 is not in block 1, type 7 is";
    EXPECT_DOUBLE_EQ(sim.tester.ledger().coinsInValue(), 10.00);
    EXPECT_EQ(sim.mdb({0x78}), kAck);
    EXPECT_EQ(sim.mdb({0x7F, 0x00})[29], 0x05) << "the block outlives a reset";
}

TEST(K7Validator, OneBlockValidatorRefusesTheSwitch) {
    SimConfig config = WithK7();
    config.k7->features = 0;
    SimFixture sim{config};
    EXPECT_EQ(sim.mdb({0x7F, 0x02, 0x01}), Bytes{0xFF});
    EXPECT_EQ(sim.mdb({0x7F, 0x00})[29], 0x00);
}

TEST(K7Validator, DeviceFileKeysAndOptionalFeatures) {
    const SimConfigLoad load =
        ParseSimConfig("[k7]\ncoins_block1 = 0 5\nactive_block = 1\nchangeover_ms = 0\n"
                       "optional_features = 12 34 56 78 9A\n");
    ASSERT_TRUE(load.problems.empty()) << load.problems.front();
    SimFixture sim{*load.config};
    EXPECT_EQ(sim.mdb({0x7F, 0x04}), WithChecksum({0x12, 0x34, 0x56, 0x78, 0x9A}));
    EXPECT_EQ(sim.mdb({0x7F, 0x00})[29], 0x05);
    EXPECT_EQ(sim.mdb({0x79})[15], 5) << "coin type 1 of block 1";
    EXPECT_EQ(sim.mdb({0x7F, 0x02, 0x00}), kAck);
    EXPECT_EQ(sim.mdb({0x7F, 0x00})[29], 0x04) << "no changeover time: at once";
    EXPECT_FALSE(ParseSimConfig("[k7]\noptional_features = 12 34\n").problems.empty());
}

TEST(K7Validator, FaultsAndUnplugAsForTheOtherDevices) {
    SimFixture sim{WithK7()};
    EXPECT_EQ(sim.run("fault nak next 1 at k7"), "ok");
    EXPECT_EQ(sim.mdb({0x7B}), Bytes{0xFF});
    EXPECT_EQ(sim.mdb({0x7B}), WithChecksum({0x0B}));
    EXPECT_EQ(sim.run("unplug k7"), "ok");
    EXPECT_TRUE(sim.mdb({0x7B}).empty());
    EXPECT_EQ(sim.run("replug k7"), "ok");
    EXPECT_EQ(sim.mdb({0x7B}), WithChecksum({0x0B}));
}

TEST(K7Validator, IsOffTheDefaultBus) {
    SimFixture sim;
    EXPECT_TRUE(sim.mdb({0x78}).empty());
    EXPECT_EQ(sim.run("k7 coin 1"), "error: there is no k7 on the bus");
}

} // namespace
} // namespace tolvan::sim::test
