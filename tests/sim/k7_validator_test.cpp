// The K7 validator at 78: the maker's changer-like command layout.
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
    EXPECT_EQ(sim.mdb({0x7B}), WithChecksum({0x43, 0x00}));
    const std::string ledger = sim.tester.ledgerJson();
    EXPECT_NE(ledger.find("\"coins\": {}, \"k7_coins\": {\"3\": {\"cashbox\": 1, \"reject\": 0}}, "
                          "\"coins_in_value\": 0.50"),
              std::string::npos)
        << ledger;
}

TEST(K7Validator, IsOffTheDefaultBus) {
    SimFixture sim;
    EXPECT_TRUE(sim.mdb({0x78}).empty());
    EXPECT_EQ(sim.run("k7 coin 1"), "error: there is no k7 on the bus");
}

} // namespace
} // namespace tolvan::sim::test
