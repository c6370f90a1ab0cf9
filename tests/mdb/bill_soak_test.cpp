// The bill soak: a seeded run of bills, escrow choices, NAKs, silences, damaged and lost answers and
// a stacker that fills up, against the in-process virtual Tester on virtual time. After every step
// each bill the validator stacked is booked once, or counted as stacked of no known value when the
// answers that named it were lost, and no bill is left in escrow.
#include "mdb/bill_validator_commands.h"
#include "mdb/sessions.h"
#include "tests/service/sim_bus.h"
#include "tests/support/scenario_soak.h"
#include "tests/support/soak_expect.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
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

// The same vocabulary on the scenario engine: random seeds from scripts/soak.sh, failures shrunk.
namespace tolvan::mdb {
namespace {

namespace soak = tolvan::test::soak;

enum class Op {
    Accept,      // a: 1 the VMC stacks bills in escrow, 0 it returns them
    Fault,       // a: index into kFaults, for the next messages to the validator
    EscrowFault, // a: index into kFaults, b: 0 for the next ESCROW, 1 for the POLL after it
    Bill,        // a: bill type; then polls until nothing about a bill is open
};

struct Step {
    Op op = Op::Bill;
    int a = 0;
    int b = 0;
};

constexpr std::array<const char*, 9> kFaults{
    "fault nak next 1 at bill",     "fault nak next 3 at bill",      "fault silence next 1 at bill",
    "fault silence next 3 at bill", "fault checksum next 1 at bill", "fault drop next 1 at bill",
    "fault drop next 2 at bill",    "fault split next 1 at bill",    "fault late next 1 at bill",
};
constexpr std::array<const char*, 4> kOpNames{"Accept", "Fault", "EscrowFault", "Bill"};

std::string StepText(const Step& s) {
    return "{Op::" + std::string(kOpNames[static_cast<std::size_t>(s.op)]) + ", " + std::to_string(s.a) +
           ", " + std::to_string(s.b) + "}";
}

class BillWorld {
public:
    explicit BillWorld(int firmwareMinor) : sim_(Config(firmwareMinor)) {
        opened_ = OpenBillValidatorSession(sim_.bus, 1) == 0;
    }

    void apply(const Step& s) {
        switch (s.op) {
        case Op::Accept:
            accept_ = s.a != 0;
            break;
        case Op::Fault:
            static_cast<void>(sim_.tester.execute(kFaults[static_cast<std::size_t>(s.a)]));
            break;
        case Op::EscrowFault:
            escrowFault_ = kFaults[static_cast<std::size_t>(s.a)];
            faultAfterEscrow_ = s.b != 0;
            break;
        case Op::Bill:
            static_cast<void>(sim_.tester.execute("bill " + std::to_string(s.a)));
            settle();
            break;
        }
    }

    // Liveness: a bill after the faults is stacked and booked, or returned by a full stacker.
    void finish() {
        static_cast<void>(sim_.tester.execute("fault clear"));
        escrowFault_.clear();
        accept_ = true;
        const sim::Ledger before = sim_.ledger();
        const int booked = booked_[0];
        static_cast<void>(sim_.tester.execute("bill 0"));
        settle();
        const sim::Ledger after = sim_.ledger();
        if (booked_[0] != booked + 1 && after.bills(0).returned != before.bills(0).returned + 1) {
            problem_ = "a bill after the faults was neither booked nor returned";
        }
    }

    [[nodiscard]] std::optional<std::string> violation() const {
        if (!opened_) {
            return "no bill validator session";
        }
        if (!problem_.empty()) {
            return problem_;
        }
        const sim::Ledger ledger = sim_.ledger();
        const Bus& bus = sim_.bus;
        int unbooked = 0;
        double value = 0;
        for (int t = 0; t < kTypes; ++t) {
            const int stacked = ledger.bills(t).stacked;
            const int got = booked_.at(static_cast<std::size_t>(t));
            if (got > stacked) {
                return "bill type " + std::to_string(t) + " booked " + std::to_string(got) +
                       " times, stacked " + std::to_string(stacked);
            }
            unbooked += stacked - got;
            value += got * bus.bv.BillValue.at(static_cast<std::size_t>(t));
        }
        if (std::abs(bus.changer.VmcCredit - value) > 1e-6) {
            return "credit " + std::to_string(bus.changer.VmcCredit) + " is not the bills booked, " +
                   std::to_string(value);
        }
        if (unbooked != bus.bv.UncreditedBills) {
            return std::to_string(unbooked) + " stacked bills not booked, " +
                   std::to_string(bus.bv.UncreditedBills) + " counted as of no known value";
        }
        if (bus.bv.UncreditedBills > bus.link.lost.count) {
            return "bills counted without a lost answer";
        }
        if (ledger.billInEscrow() != -1) {
            return "a bill left in escrow";
        }
        return std::nullopt;
    }

private:
    static sim::SimConfig Config(int firmwareMinor) {
        sim::SimConfig config = sim::SimConfig::Default();
        config.tester.firmwareMinor = static_cast<std::uint8_t>(firmwareMinor);
        config.billValidator->stackerCapacity = 15; // full within a scenario
        return config;
    }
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
            if (e.bill && e.code == kBvPollBillStacked && e.type >= 0 && e.type < kTypes) {
                ++booked_.at(static_cast<std::size_t>(e.type));
            }
            return true;
        });
        return first == kBvPollIdle;
    }
    void armEscrowFault(bool afterEscrow) {
        if (!escrowFault_.empty() && faultAfterEscrow_ == afterEscrow) {
            static_cast<void>(sim_.tester.execute(escrowFault_));
            escrowFault_.clear();
        }
    }
    // Faults of several steps may follow one another, each NAK'd or cut POLL reading as idle:
    // quiet takes longer here than after the one fault of a step above.
    void settle() {
        constexpr int kQuiet = 12;
        constexpr int kMostPolls = 80;
        int quiet = 0;
        for (int i = 0; i < kMostPolls; ++i) {
            quiet = poll() && BvEscrowSettled(sim_.bus) ? quiet + 1 : 0;
            if (quiet == kQuiet) {
                return;
            }
        }
        problem_ = "not settled after " + std::to_string(kMostPolls) + " polls";
    }

    test::SimBus sim_;
    bool opened_ = false;
    std::array<int, kTypes> booked_{};
    bool accept_ = true;
    std::string escrowFault_;
    bool faultAfterEscrow_ = false;
    std::string problem_;
};

Step DrawStep(std::mt19937_64& r, bool late) {
    const auto pick = [&r](int n) { return static_cast<int>(r() % static_cast<std::uint64_t>(n)); };
    const int faults = late ? static_cast<int>(kFaults.size()) : static_cast<int>(kFaults.size()) - 2;
    switch (pick(6)) {
    case 0:
        return {Op::Accept, pick(3) != 0 ? 1 : 0, 0};
    case 1:
        return {Op::Fault, pick(faults), 0};
    case 2:
        return {Op::EscrowFault, pick(faults), pick(2)};
    default:
        return {Op::Bill, pick(kTypes), 0};
    }
}

std::optional<soak::Violation> Play(const std::vector<Step>& steps, int firmwareMinor) {
    return soak::RunSteps<BillWorld>(steps,
                                     [firmwareMinor] { return std::make_unique<BillWorld>(firmwareMinor); });
}

void ExpectNoViolation(int firmwareMinor) {
    const soak::Budget budget = soak::Budget::FromEnvironment(40);
    // The fixed slice leaves split and late answers to the seeded test above; random runs draw them.
    const bool late = budget.duration.count() > 0;
    const soak::Tool<Step> tool{
        "bill validator, firmware 2." + std::to_string(firmwareMinor),
        40,
        [late](std::mt19937_64& r) { return DrawStep(r, late); },
        [firmwareMinor](const std::vector<Step>& steps) { return Play(steps, firmwareMinor); },
        StepText,
        {}};
    soak::ExpectNoneFound(tool, budget);
}

// At 2.6 a silent ESCROW behind two late POLL answers: the ACK of the poll that confirmed the
// escrow event came after them and must not be taken for the ESCROW's, or the bill stays in escrow.
// At 2.7 the ACKs of two polls behind late answers read as a silent ESCROW's: the stacker read back
// shows the bill never went there, and the ESCROW goes once more.
TEST(BillSoakScenarios, AnEscrowIsNotTakenAsAcknowledgedByAnotherFramesAck) {
    const std::pair<int, std::vector<Step>> cases[] = {
        {6, {{Op::Fault, 8, 0}, {Op::Fault, 8, 0}, {Op::EscrowFault, 2, 0}, {Op::Bill, 1, 0}}},
        {7, {{Op::EscrowFault, 2, 0}, {Op::Fault, 8, 0}, {Op::Fault, 8, 0}, {Op::Bill, 3, 0}}},
    };
    for (const auto& [firmwareMinor, steps] : cases) {
        const std::optional<soak::Violation> v = Play(steps, firmwareMinor);
        EXPECT_FALSE(v.has_value()) << "firmware 2." << firmwareMinor << ": " << (v ? v->what : "");
    }
}

// Dropped bytes, split and late answers in a row before a bill at 2.7: the stacked bill is booked
// or counted as of no known value, and none stays in escrow.
TEST(BillSoakScenarios, ABillAfterCutSplitAndLateAnswersIsBookedOrCounted) {
    const std::vector<Step> cases[] = {
        {{Op::Fault, 6, 0},
         {Op::Fault, 7, 0},
         {Op::Fault, 7, 0},
         {Op::Fault, 6, 0},
         {Op::Fault, 8, 0},
         {Op::Bill, 2, 0}},
        {{Op::Fault, 8, 0},
         {Op::Fault, 5, 0},
         {Op::EscrowFault, 3, 0},
         {Op::Fault, 2, 0},
         {Op::Fault, 8, 0},
         {Op::Bill, 2, 0}},
    };
    for (const std::vector<Step>& steps : cases) {
        const std::optional<soak::Violation> v = Play(steps, 7);
        EXPECT_FALSE(v.has_value()) << (v ? v->what : "");
    }
}

TEST(BillSoakScenarios, BillsEscrowChoicesAndFaultsBookEachBillOnce) {
    ExpectNoViolation(7);
}

TEST(BillSoakScenarios, BillsEscrowChoicesAndFaultsBookEachBillOnceAtFirmware26) {
    ExpectNoViolation(6);
}

} // namespace
} // namespace tolvan::mdb
