// The BDV/Simplex V simulator against the emulated changer behind the in-process virtual Tester:
// what the window shows is what the changer booked.
#include "hosts/bdv_amounts.h"
#include "hosts/bdv_simulator.h"
#include "platform/fake_clock.h"
#include "sim/in_process_link.h"
#include "sim/virtual_tester.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tolvan::hosts {
namespace {

struct BdvSession {
    platform::FakeClock clock;
    sim::VirtualTester tester{clock, sim::SimConfig::Default()};
    mdb::Bus bus;
    link::LinkContext& context = bus.link;
    BdvSimulator simulator;

    explicit BdvSession(int simplexV, std::array<std::string, 3> prices = {"1.50", "2.00", "0.50"})
        : simulator(Settings(simplexV, std::move(prices))) {
        context.clock = &clock;
        context.debugFlags = 0x8000;
        context.backendFactory = [this](const std::string&, int) -> std::unique_ptr<platform::ByteLink> {
            return std::make_unique<sim::InProcessLink>(tester);
        };
    }
    static BdvSimulatorSettings Settings(int simplexV, std::array<std::string, 3> prices) {
        BdvSimulatorSettings s;
        s.prices = std::move(prices);
        s.SimplexV = simplexV;
        return s;
    }
    // Ticks until done() holds; false when it did not within a virtual minute.
    bool tickUntil(const std::function<bool()>& done) {
        const auto deadline = clock.now() + platform::Milliseconds{60000};
        while (!done()) {
            if (clock.now() > deadline) {
                return false;
            }
            simulator.tick(bus);
        }
        return true;
    }
};

TEST(BdvSession, CreditVendsAtEachPriceAndAuditTotalsAgreeWithTheChanger) {
    for (const int simplexV : {0, 1}) {
        SCOPED_TRACE(simplexV == 1 ? "Simplex V" : "BDV");
        BdvSession s(simplexV);
        s.simulator.start(s.bus);
        ASSERT_EQ(s.simulator.linkLost(), 0) << "the changer answered the handshake";
        const BdvSimulatorView& v = s.simulator.view();

        ASSERT_EQ(s.tester.execute("bdv coin 200"), "ok");
        ASSERT_TRUE(s.tickUntil([&] { return v.credit == "2.00" && v.totals[0] == "2.00"; })) << v.credit;
        EXPECT_EQ(v.baseValue, "5");
        EXPECT_EQ(v.decimalPosition, "3");

        const struct {
            int button;
            const char* creditAfter;
        } vends[] = {{1, "0.50"}, {3, "0.00"}, {2, "3.00"}};
        int vended = 0;
        for (const auto& vend : vends) {
            if (vend.button == 2) {
                ASSERT_EQ(s.tester.execute("bdv coin 500"), "ok");
            }
            s.simulator.price(vend.button);
            ASSERT_TRUE(s.tickUntil([&] { return s.tester.bdvChanger().vends() == vended + 1; }))
                << "price " << vend.button;
            ++vended;
            ASSERT_TRUE(s.tickUntil([&] { return v.credit == vend.creditAfter; })) << v.credit;
        }
        EXPECT_EQ(std::count(v.commandLog.begin(), v.commandLog.end(), "Vend succeeded"), 3);
        EXPECT_EQ(v.priceRequests, "3");
        // Every audit record the changer sent is in the totals once it has booked it.
        ASSERT_TRUE(s.tickUntil([&] {
            const sim::BdvChanger changer = s.tester.bdvChanger();
            return changer.booked(5) == 400 && changer.booked(0) == 700;
        }));
        const sim::BdvChanger changer = s.tester.bdvChanger();
        for (std::size_t i = 0; i < v.totals.size(); ++i) {
            EXPECT_EQ(v.totals[i], BdvAmountText(changer.booked(i), 3)) << i;
        }
        EXPECT_EQ(v.balance, "3.00");
        EXPECT_EQ(s.tester.ledger().vendsApproved(), 3);
    }
}

// A price the line cannot carry is refused with a log line and nothing sent: Simplex V's 15.00
// at base value 5 would travel as 44 (2.20), BDV's 1234 lose its thousands (234.00).
TEST(BdvSession, APriceTheLineCannotCarryIsRefusedAndNothingIsVended) {
    const struct {
        int simplexV;
        const char* price;
        const char* refused;
    } cases[] = {{1, "15.00", "Price 1 refused"}, {0, "1234", "Price 1 refused"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        BdvSession s(c.simplexV, {c.price, "2.00", "0.50"});
        s.simulator.start(s.bus);
        const BdvSimulatorView& v = s.simulator.view();
        ASSERT_EQ(s.tester.execute("bdv coin 2000"), "ok");
        ASSERT_TRUE(s.tickUntil([&] { return v.credit == "20.00"; })) << v.credit;
        s.simulator.price(1);
        EXPECT_EQ(v.commandLog.front(), c.refused);
        EXPECT_EQ(v.answerLog.front(), c.price);
        EXPECT_EQ(v.priceRequests, "0");
        const auto until = s.clock.now() + platform::Milliseconds{5000};
        ASSERT_TRUE(s.tickUntil([&] { return s.clock.now() > until; }));
        EXPECT_EQ(s.tester.bdvChanger().vends(), 0);
        EXPECT_EQ(v.credit, "20.00");
        // The next price the line can carry goes through.
        s.simulator.price(2);
        ASSERT_TRUE(s.tickUntil([&] { return s.tester.bdvChanger().vends() == 1; }));
        ASSERT_TRUE(s.tickUntil([&] { return v.credit == "18.00"; })) << v.credit;
    }
}

// A credit block whose first bytes never reach the machine is sent again: the credit shown does
// not stay at the old value until the next coin.
TEST(BdvSession, ACreditBlockCutOnTheLineIsSentAgain) {
    for (const int simplexV : {0, 1}) {
        SCOPED_TRACE(simplexV == 1 ? "Simplex V" : "BDV");
        BdvSession s(simplexV);
        s.simulator.start(s.bus);
        const BdvSimulatorView& v = s.simulator.view();
        ASSERT_TRUE(s.tickUntil([&] { return v.credit == "0.00"; }));
        ASSERT_EQ(s.tester.execute("bdv coin 200"), "ok");
        ASSERT_EQ(s.tester.execute("bdv fault silence 2"), "ok");
        EXPECT_TRUE(s.tickUntil([&] { return v.credit == "2.00"; })) << v.credit;
        EXPECT_EQ(s.tester.bdvChanger().faultsFired(), 2);
    }
}

// Coins between command bytes the machine never hears, and answers the changer never hears: once
// the line is quiet the credit shown is the changer's, each coin booked once by the changer. The
// machine's audit totals are checked where only its bytes go missing: an unheard acceptance of a
// record's last byte has the changer send the record again, which the machine cannot tell from
// a new one.
TEST(BdvSession, CoinsThroughLostBytesAndAnswersAreEachBookedOnce) {
    struct Case {
        std::vector<const char*> faults;
        bool totalsKnown;
    };
    for (const Case& c : {Case{{"silence"}, true}, Case{{"silence", "unheard"}, false}}) {
        for (const int simplexV : {0, 1}) {
            SCOPED_TRACE(std::string(simplexV == 1 ? "Simplex V, " : "BDV, ") + c.faults.back());
            BdvSession s(simplexV);
            s.simulator.start(s.bus);
            ASSERT_EQ(s.simulator.linkLost(), 0);
            std::mt19937 random(37); // NOLINT(cert-msc32-c,cert-msc51-cpp): a fixed seed repeats the run
            long long inserted = 0;
            for (int round = 0; round < 400; ++round) {
                if (random() % 4 == 0) {
                    const long long units = 5 * static_cast<long long>(1 + random() % 40);
                    ASSERT_EQ(s.tester.execute("bdv coin " + std::to_string(units)), "ok");
                    inserted += units;
                }
                if (random() % 3 == 0) {
                    ASSERT_EQ(s.tester.execute(std::string("bdv fault ") +
                                               c.faults[random() % c.faults.size()] + " " +
                                               std::to_string(1 + random() % 2)),
                              "ok");
                }
                for (int t = 0; t < 10; ++t) {
                    s.simulator.tick(s.bus);
                }
            }
            const BdvSimulatorView& v = s.simulator.view();
            const std::string total = BdvAmountText(inserted, 3);
            EXPECT_TRUE(s.tickUntil([&] {
                return v.credit == total && s.tester.bdvChanger().booked(0) == inserted;
            })) << v.credit
                << " shown, " << s.tester.bdvChanger().booked(0) << " booked by the changer, " << total;
            const sim::BdvChanger changer = s.tester.bdvChanger();
            EXPECT_EQ(changer.credit(), inserted);
            if (c.totalsKnown) {
                EXPECT_TRUE(s.tickUntil([&] { return v.totals[0] == total; })) << v.totals[0] << " booked";
            }
            EXPECT_GT(changer.faultsFired(), 100) << "the faults did hit the line";
            EXPECT_EQ(s.simulator.linkLost(), 0);
        }
    }
}

} // namespace
} // namespace tolvan::hosts
