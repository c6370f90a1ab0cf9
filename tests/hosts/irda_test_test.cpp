#include "hosts/irda_test.h"
#include "link/port.h"
#include "platform/fake_clock.h"
#include "sim/irda_peer.h"
#include "sim/irda_peer_link.h"

#include <ctime>
#include <gtest/gtest.h>

namespace tolvan::hosts {
namespace {

// 5 March 2021, 09:07:02 on the local clock.
platform::WallTime FixedLocalTime() {
    std::tm local{};
    local.tm_mday = 5;
    local.tm_mon = 2;
    local.tm_year = 121;
    local.tm_hour = 9;
    local.tm_min = 7;
    local.tm_sec = 2;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// The IrDA test against the emulated controller on COM2, in virtual time.
struct IrdaFixture {
    platform::FakeClock clock{FixedLocalTime()};
    sim::IrdaPeer peer;
    mdb::Bus bus;
    link::LinkContext& context = bus.link;
    IrdaTest test;

    IrdaFixture() {
        context.clock = &clock;
        context.backendFactory = [this](const std::string& name,
                                        int baud) -> std::unique_ptr<platform::ByteLink> {
            if (name != "COM2" || baud != kIrdaBaudRate) {
                return nullptr;
            }
            return std::make_unique<sim::IrdaPeerLink>(peer, clock);
        };
    }
    // Runs once with the peer told what to do; the virtual time the run took.
    platform::Milliseconds run(const std::string& fault = {}) {
        if (!fault.empty()) {
            EXPECT_EQ(peer.execute(fault), "ok");
        }
        EXPECT_EQ(test.open(bus, "COM2"), 0);
        const auto from = clock.now();
        test.run(bus);
        return clock.now() - from;
    }
};

TEST(IrdaTest, SetsTheClockAndWritesThePriceListThenShowsIdleAfterThreeSeconds) {
    IrdaFixture f;
    f.run();
    const IrdaTestView& v = f.test.view();
    EXPECT_EQ(v.status, "OK");
    EXPECT_TRUE(v.successShown);
    EXPECT_FALSE(v.failureShown || v.idleShown);
    EXPECT_EQ(v.dateText, "05.03.21  09:07:02");
    EXPECT_EQ(v.receiveLog, std::vector<std::string>{"05 07 40 00 00 01 61 95"});
    EXPECT_EQ(f.peer.date(), "05.03.21 09:07:02");
    EXPECT_EQ(f.peer.prices(),
              (std::vector<std::string>{"ID101*140964", "PA1*1*50*001*50", "PA1*2*100*002*50"}));
    EXPECT_EQ(f.peer.checkErrors(), 0);

    f.clock.advance(platform::Milliseconds{2999});
    f.test.tick(f.bus);
    EXPECT_TRUE(f.test.view().successShown);
    f.clock.advance(platform::Milliseconds{1});
    f.test.tick(f.bus);
    EXPECT_TRUE(f.test.view().idleShown);
    EXPECT_FALSE(f.test.view().successShown || f.test.view().failureShown);
}

TEST(IrdaTest, FailuresEndWithTheirStatusAfterTheirRetriesAndPauses) {
    // Read time-outs: 10 ms a byte asked for and 100 ms; a short answer ends after the 50 ms quiet.
    const struct {
        const char* fault;
        const char* status;
        int starts;
        bool dateSet;
        long long ms;
    } cases[] = {
        {"irda fail start", "Fehler bei IRDA", 1, false, 0},
        {"irda silent on", "Fehler bei IRDA", 4, false, 4 * 180 + 800},
        {"irda drop 1", "Fehler bei IRDA", 1, false, 50},
        {"irda fail date 3", "Fehler bei IRDA", 1, false, 3 * 50 + 2 * 500},
        {"irda fail confirm 3", "Fehler bei IRDA", 1, true, 3 * 50 + 2 * 500},
        {"irda fail price 3", "Fehler Preis", 1, true, 3 * 50 + 2 * 500},
        {"irda fail price 2", "OK", 1, true, 2 * 50 + 2 * 500},
        // Refusals as long as the ACK asked for: only their contents fail the try.
        {"irda fail list 3", "Fehler Preis", 1, true, 2 * 500},
        {"irda refuse list 3", "Fehler Preis", 1, true, 2 * 500},
        {"irda misack list 3", "Fehler Preis", 1, true, 2 * 500},
        {"irda refuse end 3", "Fehler Preis", 1, true, 2 * 500},
        {"irda refuse list 2", "OK", 1, true, 2 * 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        IrdaFixture f;
        EXPECT_EQ(f.run(c.fault).count(), c.ms);
        EXPECT_EQ(f.test.view().status, c.status);
        const bool ok = std::string(c.status) == "OK";
        EXPECT_EQ(f.test.view().successShown, ok);
        EXPECT_EQ(f.test.view().failureShown, !ok);
        EXPECT_EQ(f.peer.starts(), c.starts);
        EXPECT_EQ(!f.peer.date().empty(), c.dateSet);
        EXPECT_EQ(f.peer.prices().empty(), !ok && std::string(c.fault) != "irda refuse end 3");
    }
}

TEST(IrdaTest, OpensOnlyASerialPortAndClosesItAgain) {
    IrdaFixture f;
    EXPECT_EQ(f.test.open(f.bus, "USB1"), link::kPortOpenFailed);
    EXPECT_EQ(f.test.open(f.bus, "COM2"), 0);
    IrdaTest::close(f.bus);
    EXPECT_EQ(f.context.link.connection, nullptr);
}

} // namespace
} // namespace tolvan::hosts
