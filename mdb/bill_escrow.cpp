// What the VMC knows of the bill in escrow and of the stacker, from the validator's events.
#include "mdb/bill_escrow.h"

#include <algorithm>

namespace tolvan::mdb {
namespace {

constexpr int kRoutingStacked = 0;
constexpr int kRoutingEscrow = 1;
constexpr int kRoutingReturned = 2;
constexpr int kRoutingDisabledRejected = 4;
constexpr std::uint8_t kStatusJustReset = 0x06;
constexpr std::uint8_t kStatusInvalidEscrow = 0x0A;

// The validator holds no bill in escrow any more, and did not say what became of it.
void escrowGoneUnseen(BillEscrow& e) {
    if (e.bill < 0) {
        return;
    }
    if (e.sent == 1) {
        e.unaccounted.push_back(e.bill);
        e.readBackDue = true;
    }
    e.bill = -1;
    e.sent = -1;
}

} // namespace

void NoteBillRouting(BillEscrow& e, int routing, int type) {
    switch (routing) {
    case kRoutingEscrow:
        // One bill at a time: the one before left escrow with an event that never came.
        escrowGoneUnseen(e);
        e.bill = type;
        e.probeDue = false;
        break;
    case kRoutingStacked:
        if (e.stackerBills >= 0) {
            ++e.stackerBills;
        }
        if (type == e.bill) {
            e.bill = -1;
            e.sent = -1;
        } else if (const auto it = std::find(e.unaccounted.begin(), e.unaccounted.end(), type);
                   it != e.unaccounted.end()) {
            e.unaccounted.erase(it); // its event came late after all
        }
        break;
    case kRoutingReturned:
    case kRoutingDisabledRejected:
        if (type == e.bill) {
            e.bill = -1;
            e.sent = -1;
        }
        break;
    default:
        break;
    }
}

void NoteBvStatus(BillEscrow& e, std::uint8_t status) {
    if (status == kStatusJustReset || status == kStatusInvalidEscrow) {
        escrowGoneUnseen(e);
    }
    if (status == kStatusJustReset) {
        e.probeDue = false; // a reset hands any bill in escrow back
    }
}

void CreditStackedBill(BillValidatorState& bv, ChangerState& c, int type) {
    c.EventCoinType = type;
    const auto count = static_cast<std::size_t>(std::clamp(bv.CashboxTypeCount, 0, kBillTypes));
    std::size_t slot = 0;
    while (slot < count && bv.CashboxType[slot] != type) {
        ++slot;
    }
    if (slot < count) {
        c.VmcCredit += bv.BillValue[slot];
    } else {
        ++bv.UncreditedBills;
    }
}

} // namespace tolvan::mdb
