// The bill validator's money paths against the in-process virtual Tester, on virtual time: a bill
// whose ESCROW or whose events went astray is stacked or returned once, and booked once.
#include "mdb/bill_validator_commands.h"
#include "mdb/sessions.h"
#include "tests/service/sim_bus.h"

#include <gtest/gtest.h>
#include <string>

namespace tolvan::mdb {
namespace {

sim::SimConfig Firmware(int minor) {
    sim::SimConfig config = sim::SimConfig::Default();
    config.tester.firmwareMinor = static_cast<std::uint8_t>(minor);
    return config;
}

// A poll loop as the tools run it: every 200 ms one POLL, a bill in escrow stacked or returned.
struct BillLoop {
    explicit BillLoop(int firmwareMinor) : sim(Firmware(firmwareMinor)) {
        opened = OpenBillValidatorSession(sim.bus, 1);
    }
    // One poll; beforeEscrow is a control command run just before an ESCROW goes out.
    void poll(bool accept, const std::string& beforeEscrow = {}) {
        sim.clock.advance(platform::Milliseconds{200});
        sim.bus.bv.escrow.choice = accept ? 1 : 0;
        BvPollEvents(sim.bus, [&](int code) {
            if (code == kBvPollBillInEscrow) {
                if (!beforeEscrow.empty()) {
                    EXPECT_EQ(sim.tester.execute(beforeEscrow), "ok");
                }
                BvEscrow(sim.bus, accept ? 1 : 0);
            }
            stacked += code == kBvPollBillStacked ? 1 : 0;
            return true;
        });
    }
    test::SimBus sim;
    int opened = -1;
    int stacked = 0;
};

TEST(BillEscrow, ABillIsStackedOrReturnedOnceWhateverHappensToItsEscrowAndEvents) {
    struct Case {
        const char* name;
        int firmwareMinor;
        bool accept;
        const char* beforeEscrowPoll; // armed before the POLL that reports the bill in escrow
        const char* beforeEscrow;     // armed before the ESCROW command
        const char* afterEscrow;      // armed before the POLL after ESCROW
    };
    const Case cases[] = {
        {"ESCROW NAK'd once", 6, true, "", "fault nak next 1 at bill", ""},
        {"ESCROW NAK'd once", 7, true, "", "fault nak next 1 at bill", ""},
        {"ESCROW NAK'd once, bill returned", 6, false, "", "fault nak next 1 at bill", ""},
        {"ESCROW NAK'd at every try", 7, true, "", "fault nak next 3 at bill", ""},
        {"ESCROW unanswered", 7, true, "", "fault silence next 3 at bill", ""},
        {"escrow event lost on the link", 7, true, "fault drop next 1 at bill", "", ""},
        {"escrow event lost on the link, bill returned", 7, false, "fault drop next 1 at bill", "", ""},
        {"escrow event cut short", 6, true, "fault drop next 1 at bill", "", ""},
        {"stacked event lost on the link", 7, true, "", "", "fault drop next 1 at bill"},
        {"returned event lost on the link", 7, false, "", "", "fault drop next 1 at bill"},
        // Five POLLs NAK'd at every send: no idle polls, the stacked event still waits.
        {"POLLs NAK'd after ESCROW", 6, true, "", "", "fault nak next 15 at bill"},
        {"POLLs NAK'd after ESCROW", 7, true, "", "", "fault nak next 15 at bill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at firmware 2." + std::to_string(c.firmwareMinor));
        BillLoop loop(c.firmwareMinor);
        ASSERT_EQ(loop.opened, 0);
        loop.poll(c.accept); // the validator's JUST RESET
        ASSERT_EQ(loop.sim.tester.execute("bill 1"), "ok");
        if (*c.beforeEscrowPoll != 0) {
            ASSERT_EQ(loop.sim.tester.execute(c.beforeEscrowPoll), "ok");
        }
        loop.poll(c.accept, c.beforeEscrow);
        if (*c.afterEscrow != 0) {
            ASSERT_EQ(loop.sim.tester.execute(c.afterEscrow), "ok");
        }
        for (int i = 0; i < 12; ++i) {
            loop.poll(c.accept);
        }
        const sim::Ledger ledger = loop.sim.ledger();
        EXPECT_EQ(ledger.bills(1).stacked + ledger.bills(1).returned, 1) << "the bill left escrow";
        EXPECT_EQ(ledger.bills(1).stacked, c.accept ? 1 : 0);
        EXPECT_EQ(loop.stacked, ledger.bills(1).stacked) << "reported stacked as often as it was";
        EXPECT_NEAR(loop.sim.bus.changer.VmcCredit, ledger.billsStackedValue(), 1e-6);
        EXPECT_EQ(loop.sim.tester.execute("bill 2"), "ok") << "the next bill is taken";
    }
}

} // namespace
} // namespace tolvan::mdb
