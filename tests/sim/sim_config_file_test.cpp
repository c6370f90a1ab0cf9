// The device file: each section's values reach the devices; bad values are named and replaced.
#include "sim/sim_config_file.h"
#include "tests/sim/sim_fixture.h"

#include <gtest/gtest.h>

namespace tolvan::sim::test {
namespace {

TEST(SimConfigFile, AnEmptyFileGivesTheDefaultBus) {
    const SimConfigLoad load = ParseSimConfig("");
    ASSERT_TRUE(load.config);
    EXPECT_TRUE(load.problems.empty());
    EXPECT_TRUE(load.config->changer && load.config->billValidator && load.config->cashless);
    EXPECT_FALSE(load.config->k7);
}

TEST(SimConfigFile, SectionsConfigureTheDevicesTheyName) {
    const SimConfigLoad load =
        ParseSimConfig("[tester]\nfirmware = 2.6\ndisplay = 3\ntiming = real\nfaults = independent\n"
                       "[changer]\nlevel = 2\ncountry = 0756\nscaling = 10\ndecimals = 2\n"
                       "coins = 5, 10, token\ntubes = 0 1\ntube_counts = 7 8\n"
                       "[bill]\nenabled = no\n"
                       "[cashless]\nconfig = poll\nid = poll\nlevel = 1\n"
                       "[k7]\ncoins = 1 2\nblock = 0A 0B\n");
    ASSERT_TRUE(load.config);
    EXPECT_TRUE(load.problems.empty()) << load.problems.front();
    EXPECT_EQ(load.config->tester.timing, Timing::Real);
    EXPECT_EQ(load.config->tester.faultMode, FaultMode::Independent);
    SimConfig config = *load.config;
    config.tester.timing = Timing::Fast; // answers at once for this fixture
    SimFixture sim{config};
    EXPECT_EQ(sim.raw({0x02, 0x90, 0x01}), (Bytes{0x02, 0x06}));
    EXPECT_EQ(sim.raw({0x02, 0x90, 0x00}), Bytes{0x03});
    EXPECT_EQ(sim.mdb({0x09}), WithChecksum({0x02, 0x07, 0x56, 0x0A, 0x02, 0x00, 0x03, 0x05, 0x0A, 0xFF}));
    EXPECT_EQ(sim.mdb({0x0A})[2], 7);
    EXPECT_TRUE(sim.mdb({0x30}).empty());
    EXPECT_EQ(sim.mdb({0x78}), kAck);
}

TEST(SimConfigFile, BadValuesAreNamedAndKeepTheirDefaults) {
    const SimConfigLoad load = ParseSimConfig("[tester]\nfirmware = new\ntiming = slow\n"
                                              "[changer]\nlevel = 7\ncoins = 1 2 999\ntubes = 9\n"
                                              "[cashless]\nconfig = later\n");
    ASSERT_TRUE(load.config);
    EXPECT_EQ(load.problems.size(), 6U);
    EXPECT_EQ(load.problems.front(), "[tester] firmware = 'new' is not valid; default kept");
    EXPECT_EQ(load.config->changer->level, 3);
    EXPECT_EQ(load.config->changer->coins.size(), 6U);
    EXPECT_EQ(load.config->tester.timing, Timing::Fast);
}

TEST(SimConfigFile, AMissingFileIsReported) {
    const SimConfigLoad load = LoadSimConfig("/nonexistent/devices.ini");
    EXPECT_FALSE(load.config);
    EXPECT_EQ(load.problems.size(), 1U);
}

} // namespace
} // namespace tolvan::sim::test
