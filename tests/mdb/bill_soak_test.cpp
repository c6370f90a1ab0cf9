// The bill soak: a seeded run of bills, escrow choices, NAKs, silences, damaged and lost answers and
// a stacker that fills up, against the in-process virtual Tester on virtual time. After every step
// each bill the validator stacked is booked once, or counted as stacked of no known value when the
// answers that named it were lost, and no bill is left in escrow.
#include "mdb/bill_validator_commands.h"
#include "mdb/sessions.h"
#include "tests/service/sim_bus.h"

#include <array>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace tolvan::mdb {
namespace {

constexpr int kSteps = 400;
constexpr int kTypes = 4;
constexpr int kSettlingPolls = 30;
constexpr int kQuietPolls = 3;

struct SoakCase {
    int firmwareMinor;
    std::uint32_t seed;
};

class BillSoak : public ::testing::TestWithParam<SoakCase> {
protected:
    BillSoak() : sim_(Config(GetParam())) {}

    static sim::SimConfig Config(const SoakCase& c) {
        sim::SimConfig config = sim::SimConfig::Default();
        config.tester.firmwareMinor = static_cast<std::uint8_t>(c.firmwareMinor);
        config.tester.seed = c.seed;
        config.billValidator->stackerCapacity = 200; // full before the run ends
        return config;
    }

    // One tick of a poll loop: a bill in escrow is stacked or returned as the choice says.
    bool poll() {
        sim_.clock.advance(platform::Milliseconds{200});
        Bus& bus = sim_.bus;
        bus.bv.escrow.choice = accept_ ? 1 : 0;
        const int first = BvPollEvents(bus, [&](const BvEvent& e) {
            if (e.bill && e.code == kBvPollBillInEscrow) {
                armEscrowFault(false);
                BvEscrow(bus, accept_ ? 1 : 0);
                armEscrowFault(true);
            }
            if (e.bill && e.code == kBvPollBillStacked) {
                EXPECT_GE(e.type, 0);
                ++booked_.at(static_cast<std::size_t>(e.type));
            }
            return true;
        });
        return first == kBvPollIdle;
    }

    // The fault meant for the ESCROW, or for the POLL after it, which reports the bill's fate.
    void armEscrowFault(bool afterEscrow) {
        if (!escrowFault_.empty() && faultAfterEscrow_ == afterEscrow) {
            EXPECT_EQ(sim_.tester.execute(escrowFault_), "ok");
            escrowFault_.clear();
        }
    }

    // Polls until the validator was idle for a while and nothing about a bill is left open (a NAK'd
    // or cut POLL reads as idle, its answer still to come).
    void settle() {
        int quiet = 0;
        for (int i = 0; i < kSettlingPolls; ++i) {
            quiet = poll() && BvEscrowSettled(sim_.bus) ? quiet + 1 : 0;
            if (quiet == kQuietPolls) {
                return;
            }
        }
        ADD_FAILURE() << "not settled after " << kSettlingPolls << " polls";
    }

    void expectLedgerKept(const std::string& step) {
        const sim::Ledger ledger = sim_.ledger();
        const Bus& bus = sim_.bus;
        int unbooked = 0;
        double value = 0;
        for (int t = 0; t < kTypes; ++t) {
            const int stacked = ledger.bills(t).stacked;
            const int got = booked_.at(static_cast<std::size_t>(t));
            EXPECT_LE(got, stacked) << step << ": bill type " << t << " booked more often than stacked";
            unbooked += stacked - got;
            value += got * bus.bv.BillValue.at(static_cast<std::size_t>(t));
        }
        EXPECT_NEAR(bus.changer.VmcCredit, value, 1e-6) << step << ": the credit is the bills booked";
        EXPECT_EQ(unbooked, bus.bv.UncreditedBills) << step << ": a stacked bill neither booked nor counted";
        EXPECT_LE(bus.bv.UncreditedBills, bus.link.lost.count) << step << ": counted without a lost answer";
        EXPECT_EQ(ledger.billInEscrow(), -1) << step << ": a bill left in escrow";
    }

    test::SimBus sim_;
    std::array<int, kTypes> booked_{};
    bool accept_ = true;
    std::string escrowFault_; // a fault for the next ESCROW, or the POLL after it, not the next POLL
    bool faultAfterEscrow_ = false;
};

TEST_P(BillSoak, EveryStackedBillIsBookedOnceOrCountedAndNoneStaysInEscrow) {
    ASSERT_EQ(OpenBillValidatorSession(sim_.bus, 1), 0);
    std::mt19937 random(GetParam().seed);
    const std::array<const char*, 9> faults{
        "fault nak next 1 at bill",     "fault nak next 3 at bill",      "fault silence next 1 at bill",
        "fault silence next 3 at bill", "fault checksum next 1 at bill", "fault drop next 1 at bill",
        "fault drop next 2 at bill",    "fault split next 1 at bill",    "fault late next 1 at bill",
    };
    int refused = 0;
    for (int step = 0; step < kSteps && !HasFailure(); ++step) {
        std::string what;
        switch (random() % 5) {
        case 0:
            accept_ = random() % 3 != 0;
            what = accept_ ? "escrow yes" : "escrow no";
            break;
        case 1:
            what = faults.at(random() % faults.size());
            ASSERT_EQ(sim_.tester.execute(what), "ok");
            break;
        case 2:
            escrowFault_ = faults.at(random() % faults.size());
            faultAfterEscrow_ = random() % 2 == 0;
            what = escrowFault_ + (faultAfterEscrow_ ? " after ESCROW" : " before ESCROW");
            break;
        default:
            break;
        }
        const std::string bill = "bill " + std::to_string(random() % kTypes);
        what += (what.empty() ? "" : ", ") + bill;
        refused += sim_.tester.execute(bill) == "ok" ? 0 : 1;
        settle();
        expectLedgerKept("step " + std::to_string(step) + " (" + what + ")");
    }
    EXPECT_EQ(refused, 0) << "bills refused while another waited in escrow";
    const sim::Ledger ledger = sim_.ledger();
    int stacked = 0;
    int returned = 0;
    for (int t = 0; t < kTypes; ++t) {
        stacked += ledger.bills(t).stacked;
        returned += ledger.bills(t).returned;
    }
    EXPECT_GT(stacked, 20);
    EXPECT_GT(returned, 20) << "escrow no and a full stacker";
}

std::string CaseName(const ::testing::TestParamInfo<SoakCase>& param) {
    return "Firmware2" + std::to_string(param.param.firmwareMinor) + "Seed" +
           std::to_string(param.param.seed);
}

INSTANTIATE_TEST_SUITE_P(FixedSeeds, BillSoak,
                         ::testing::Values(SoakCase{6, 11}, SoakCase{7, 11}, SoakCase{6, 29}, SoakCase{7, 29},
                                           SoakCase{6, 47}, SoakCase{7, 47}),
                         CaseName);

} // namespace
} // namespace tolvan::mdb
