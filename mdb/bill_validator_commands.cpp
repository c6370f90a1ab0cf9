#include "mdb/bill_validator_commands.h"

#include "mdb/answer_decoders.h"
#include "mdb/bill_escrow.h"
#include "mdb/mdb_exchange.h"

#include <algorithm>
#include <array>

namespace tolvan::mdb {
namespace {

constexpr platform::Milliseconds kStepPause{100};
constexpr platform::Milliseconds kEscrowPause{50};
constexpr platform::Milliseconds kAfterSilentPoll{1000};
constexpr int kStartupPolls = 6;
constexpr int kStackerCountBits = 0x7FFF;
// Idle polls after an acknowledged ESCROW without the bill's stacked or returned event: the event
// was lost unseen, and the stacker tells.
constexpr int kIdlePollsBeforeReadBack = 5;

// The bill acknowledged as sent to escrow's choice is no longer awaited there; one sent to the
// stacker is known to be there only when the stacker shows it.
void settleSentBill(BillEscrow& e) {
    if (e.bill >= 0 && e.sent >= 0) {
        if (e.sent == 1) {
            e.unaccounted.push_back(e.bill);
        }
        e.bill = -1;
        e.sent = -1;
    }
}

// The stacker just read: the bills it gained beyond the stacked events seen (since stackerBefore)
// were stacked with their events lost; those sent there from escrow are known by type and
// credited. The others went back to the customer.
void creditStackerGain(Bus& bus, std::vector<int>& unaccounted, int stackerBefore,
                       const std::function<bool(const BvEvent&)>& each) {
    BillValidatorState& bv = bus.bv;
    const int bills = bv.BvStackerStatus & kStackerCountBits;
    int unseen = stackerBefore >= 0 ? bills - stackerBefore : 0;
    bool handOver = true;
    for (; unseen > 0; --unseen) {
        if (unaccounted.empty()) {
            ++bv.UncreditedBills;
            continue;
        }
        const int type = unaccounted.front();
        unaccounted.erase(unaccounted.begin());
        CreditStackedBill(bv, bus.changer, type);
        handOver = handOver && (!each || each({kBvPollBillStacked, true, type, true}));
    }
    unaccounted.clear();
}

// The stacker read after an idle POLL.
void readBack(Bus& bus, const std::function<bool(const BvEvent&)>& each) {
    BillEscrow& e = bus.bv.escrow;
    if (BvStacker(bus, false) != 0) {
        return; // at the next idle poll
    }
    const bool sentUnseen = e.bill >= 0 && e.sent >= 0;
    const bool sentToStacker = e.sent == 1;
    settleSentBill(e);
    const int stackerBefore = e.stackerBills;
    e.stackerBills = bus.bv.BvStackerStatus & kStackerCountBits;
    e.readBackDue = false;
    const int gained = stackerBefore >= 0 ? e.stackerBills - stackerBefore : 0;
    const bool unexplained =
        sentUnseen && (!sentToStacker || gained < static_cast<int>(e.unaccounted.size()));
    creditStackerGain(bus, e.unaccounted, stackerBefore, each);
    // An ESCROW taken as acknowledged may never have reached the validator (an answer of another
    // frame read as its ACK): the bill may still wait in escrow. Sent once more, it acts on a bill
    // still there; with none there it changes nothing.
    if (unexplained && bus.bv.BvEscrowCapable != 0) {
        e.probeDue = true;
    }
}

} // namespace

int BvReset(Bus& bus) {
    return AckResult(Exchange(bus, {0x30}), kBvNoAnswer);
}

int BvExpansionId(Bus& bus) {
    if (Exchange(bus, {0x32, 0xFF, 0xFF}).none()) {
        return kBvNoAnswer;
    }
    const MdbAnswer a = Exchange(bus, {0x37, 0x00});
    if (a.none()) {
        return kBvNoAnswer;
    }
    if (a.single() || a.first() == 0x00) {
        return kBvNoIdentification;
    }
    BillValidatorState& bv = bus.bv;
    bv.BvManufacturer = AnswerText(a, 0, 3);
    bv.BvSerial = AnswerText(a, 3, 12);
    bv.BvModel = AnswerText(a, 15, 12);
    const std::array<std::uint8_t, 2> software{a.at(27), a.at(28)};
    bv.BvSoftware = HexText(software);
    return 0;
}

int BvBillType(Bus& bus) {
    const auto& c = bus.settings.Cointype;
    return AckResult(Exchange(bus, {0x34, c[0], c[1], c[2], c[3]}), kBvBillTypeNoAnswer);
}

int BvEscrow(Bus& bus, int accept) {
    BillEscrow& e = bus.bv.escrow;
    e.choice = accept > 0 ? 1 : 0;
    bus.clock().sleep(kEscrowPause);
    const int r =
        AckResult(Exchange(bus, {0x35, static_cast<std::uint8_t>(e.choice)}, link::AnswerUse::Action),
                  kBvEscrowNoAnswer);
    if (r == 0) {
        e.sent = e.bill >= 0 ? e.choice : -1;
        e.idlePolls = 0;
        e.probeDue = false;
    }
    return r;
}

int BvStacker(Bus& bus, bool makeHex) {
    BillValidatorState& bv = bus.bv;
    bv.StackerFull = 0;
    const MdbAnswer a = Exchange(bus, {0x36});
    if (a.none()) {
        return kBvNoAnswer;
    }
    if (a.single()) {
        // NAK'd at every send, or an ACK: no count, which read as an empty stacker would lose the
        // bills sent there unseen.
        return a.first() == kMdbNak ? 1 : 2;
    }
    if (makeHex) {
        const std::array<std::uint8_t, 2> two{a.at(0), a.at(1)};
        bus.changer.HexAnswer = HexText(two);
    }
    bv.StackerFull = (a.at(0) & 0x80U) != 0 ? 1 : 0;
    bv.BvStackerStatus = a.at(0) * 256 + a.at(1);
    return 0;
}

int BvStartup(Bus& bus) {
    bus.changer.VmcCredit = 0.0;
    if (BvReset(bus) != 0) {
        if (const int r = BvReset(bus); r != 0) {
            return r; // not reset: the events still due come as they are
        }
    }
    // A bill sent to the stacker whose stacked event the reset threw away is there all the same:
    // the start-up's stacker read credits it, or a later one when this start-up fails before.
    BillEscrow& e = bus.bv.escrow;
    settleSentBill(e);
    BillEscrow fresh;
    fresh.choice = e.choice;
    fresh.unaccounted = std::move(e.unaccounted);
    fresh.stackerBills = e.stackerBills;
    fresh.readBackDue = !fresh.unaccounted.empty();
    e = std::move(fresh);
    bus.clock().sleep(kStepPause);
    for (int i = 0; i < kStartupPolls; ++i) {
        if (!Exchange(bus, {0x33}).none()) {
            break;
        }
        bus.clock().sleep(kAfterSilentPoll);
    }
    if (const int r = BvSetup(bus); r != 0) {
        return r;
    }
    bus.clock().sleep(kStepPause);
    if (const int r = BvStacker(bus, false); r != 0) {
        return r;
    }
    const int stackerBefore = e.stackerBills;
    e.stackerBills = bus.bv.BvStackerStatus & kStackerCountBits;
    e.readBackDue = false;
    creditStackerGain(bus, e.unaccounted, stackerBefore, {});
    bus.clock().sleep(kStepPause);
    if (const int r = AckResult(Exchange(bus, {0x32, 0xFF, 0xFF}), kBvNoAnswer); r != 0) {
        return r;
    }
    bus.clock().sleep(kStepPause);
    if (const int r = BvExpansionId(bus); r != 0) {
        return r;
    }
    bus.clock().sleep(kStepPause);
    const int r = AckResult(Exchange(bus, {0x34, 0xFF, 0xFF, 0xFF, 0xFF}), kBvNoAnswer);
    bus.clock().sleep(kStepPause);
    return r;
}

int BvPollEvents(Bus& bus, const std::function<bool(const BvEvent&)>& each) {
    BillEscrow& e = bus.bv.escrow;
    if ((e.bill >= 0 && e.sent < 0) || e.probeDue) {
        BvEscrow(bus, e.choice);
    }
    const int lostBefore = bus.link.lost.count;
    const MdbAnswer a = Exchange(bus, {0x33}, link::AnswerUse::Events);
    const int first = DecodeBvPoll(a.received(), bus.bv, bus.changer);
    if (bus.link.lost.count > lostBefore) {
        // The lost answer may have reported a bill: stacked (the stacker tells) or in escrow.
        e.readBackDue = true;
        e.probeDue = e.bill < 0 && bus.bv.BvEscrowCapable != 0;
    }
    std::array<int, kPollEventCapacity> events = bus.changer.PollEvents;
    const auto count = std::min(static_cast<std::size_t>(bus.changer.PollEventCount) + 1, events.size());
    // Only an ACK says that no event waits: a POLL NAK'd at every send leaves it queued.
    const bool idle = first == kBvPollIdle && count == 1 && a.ack();
    for (std::size_t i = 0; i < count; ++i) {
        const int code = i == 0 ? first : BillEvent(bus, events[i]);
        const bool bill = i == 0 ? a.size() > 0 && (a.at(0) & kBvBillRouting) != 0
                                 : events[i] - kBvPollStatusOffset >= kBvBillRouting;
        if (!each({code, bill, bill ? bus.changer.EventCoinType : -1, false})) {
            return first;
        }
    }
    if (idle) {
        if (e.bill >= 0 && e.sent >= 0 && ++e.idlePolls >= kIdlePollsBeforeReadBack) {
            e.readBackDue = true;
        }
        if (e.readBackDue) {
            readBack(bus, each);
        }
    }
    return first;
}

int BvPollEvents(Bus& bus, const std::function<bool(int code)>& each) {
    return BvPollEvents(bus, [&each](const BvEvent& event) { return each(event.code); });
}

bool BvEscrowSettled(const Bus& bus) {
    const BillEscrow& e = bus.bv.escrow;
    return e.bill < 0 && !e.probeDue && !e.readBackDue && e.unaccounted.empty();
}

} // namespace tolvan::mdb
