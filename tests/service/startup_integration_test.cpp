// Session starts and start-ups against the virtual Tester, and a long run of polls with faults.
#include "link/port.h"
#include "link/tester_frames.h"
#include "mdb/bill_validator_commands.h"
#include "mdb/cashless_reader.h"
#include "mdb/changer_commands.h"
#include "mdb/k7_commands.h"
#include "mdb/sessions.h"
#include "tests/service/sim_bus.h"

#include <gtest/gtest.h>

namespace tolvan::mdb {
namespace {

TEST(StartupIntegration, EveryDeviceStartsBehindTheVirtualTester) {
    sim::SimConfig config = sim::SimConfig::Default();
    config.k7 = sim::K7Settings{};
    test::SimBus sim{config};
    Bus& bus = sim.bus;
    ASSERT_EQ(OpenChangerSession(bus, 1), 0);
    EXPECT_EQ(bus.changer.ChangerCountry, 1978);
    EXPECT_EQ(bus.changer.UsedCoinCount, 4);
    EXPECT_DOUBLE_EQ(bus.changer.CoinValue[5], 2.00);
    EXPECT_EQ(bus.changer.ChangerModel.substr(0, 11), "SIM CHANGER");
    EXPECT_EQ(bus.link.tester.TesterReadMode, 1);

    bus.link.tester.TesterReadMode = 0;
    ASSERT_EQ(OpenBillValidatorSession(bus, 1), 0);
    EXPECT_EQ(bus.bv.CashboxTypeCount, 4);
    EXPECT_DOUBLE_EQ(bus.bv.BillValue[1], 10.00);

    bus.link.tester.TesterReadMode = 0;
    EXPECT_EQ(OpenK7Session(bus, 1), 0);

    CashlessReader reader{bus};
    bus.settings.Price1 = "1.20";
    EXPECT_EQ(reader.CashlessStartup(), 0);
    EXPECT_EQ(reader.readerState, 3);
    EXPECT_EQ(reader.scaleFactor, 1);
}

TEST(StartupIntegration, ServiceSessionsAndAMissingTester) {
    sim::SimConfig config = sim::SimConfig::Default();
    config.tester.displayType = 3;
    test::SimBus sim{config};
    EXPECT_EQ(OpenSettingsSession(sim.bus, 1), 0);
    EXPECT_EQ(sim.bus.link.tester.TesterHasDisplay, 1);
    sim.bus.link.tester.TesterReadMode = 0;
    EXPECT_EQ(OpenDiagnosticSession(sim.bus, 1), 2001) << "display type 3 is not the diagnostic one";
    sim.bus.link.tester.TesterReadMode = 0;
    EXPECT_EQ(sim.tester.execute("unplug tester"), "ok");
    const int missing = OpenChangerSession(sim.bus, 1);
    EXPECT_EQ(missing, 2001);
    EXPECT_TRUE(AdapterMissing(missing));
    sim.bus.settings.Comport = "LPT1";
    EXPECT_EQ(OpenChangerSession(sim.bus, 1), 1001);
}

TEST(StartupIntegration, ATesterLeftStreamingByAKilledRecorderStillStartsTheNextSession) {
    test::SimBus sim;
    ASSERT_EQ(link::PortOpen(sim.bus.link, "COM1", link::kDefaultBaudRate), 0);
    ASSERT_EQ(link::PortWrite(sim.bus.link, link::frames::MonitorStartMdb(true)), 2);
    sim.clock.advance(platform::Milliseconds{2000}); // the recorder dies without its monitor off
    link::PortClose(sim.bus.link);
    sim.bus.link.tester.TesterReadMode = 0;
    EXPECT_EQ(OpenChangerSession(sim.bus, 1), 0);
    EXPECT_EQ(sim.bus.changer.ChangerCountry, 1978);
}

TEST(ChangerSoak, ThousandPollsWithCoinsAndFaultsKeepCreditAndTubesInStep) {
    test::SimBus sim;
    Bus& bus = sim.bus;
    ASSERT_EQ(OpenChangerSession(bus, 1), 0);
    const std::array<const char*, 3> faults{
        "fault silence next 3 at changer", "fault checksum next 1 at changer", "fault nak next 1 at changer"};
    int lost = 0;
    for (int i = 0; i < 1000; ++i) {
        if (i % 3 == 0) {
            ASSERT_EQ(sim.tester.execute("coin " + std::to_string(1 + i % 5)), "ok");
        }
        if (i % 17 == 0) {
            ASSERT_EQ(sim.tester.execute(faults[static_cast<std::size_t>(i / 17) % faults.size()]), "ok");
        }
        if (ChangerPoll(bus) == kChangerPollNoAnswer) {
            ++lost;
        }
        sim.clock.advance(platform::Milliseconds{200});
    }
    for (int i = 0; i < 20; ++i) {
        ChangerPoll(bus); // whatever is still queued
    }
    EXPECT_GT(lost, 0);
    EXPECT_NEAR(bus.changer.VmcCredit, sim.ledger().coinsInValue(), 1e-6);
    const auto counts = bus.changer.TubeCount;
    ASSERT_EQ(ChangerTubeStatus(bus, false), 0);
    EXPECT_EQ(bus.changer.TubeCount, counts);
}

} // namespace
} // namespace tolvan::mdb
