#include "cli/bill_events.h"

#include "cli/json_writer.h"
#include "mdb/bill_validator_commands.h"

#include <algorithm>

namespace tolvan::cli {
namespace {

constexpr int kStacked = 1;
constexpr int kEscrow = 2;
constexpr int kReturned = 3;
constexpr int kToRecycler = 4;
constexpr int kRejected = 5;
constexpr int kLastRouting = 8;

const char* EventText(int code) {
    switch (code) {
    case kStacked:
        return "stacked";
    case kEscrow:
        return "in escrow";
    case kReturned:
        return "returned";
    case kToRecycler:
        return "to recycler";
    case kRejected:
        return "disabled bill rejected";
    default:
        return "moved by the recycler";
    }
}

double ValueOf(const mdb::BillValidatorState& bv, int type) {
    const auto count = static_cast<std::size_t>(std::clamp(bv.CashboxTypeCount, 0, mdb::kBillTypes));
    for (std::size_t slot = 0; slot < count; ++slot) {
        if (bv.CashboxType[slot] == type) {
            return bv.BillValue[slot];
        }
    }
    return 0.0;
}

} // namespace

void BillEvents::record(mdb::Bus& bus, int code) {
    bill(bus, code);
    const mdb::ChangerState& c = bus.changer;
    const int further = std::clamp(c.PollEventCount, 0, static_cast<int>(c.PollEvents.size()) - 1);
    for (int i = 1; i <= further; ++i) {
        bill(bus, mdb::BillEvent(bus, c.PollEvents[static_cast<std::size_t>(i)]));
    }
}

void BillEvents::bill(mdb::Bus& bus, int code) {
    if (code < kStacked || code > kLastRouting) {
        return;
    }
    const int type = bus.changer.EventCoinType;
    Bill b{type, ValueOf(bus.bv, type), EventText(code), -1};
    if (code == kEscrow) {
        b.escrowResult = mdb::BvEscrow(bus, accept_ ? 1 : 0);
    }
    bills_.push_back(b);
}

int BillEvents::stacked() const {
    return static_cast<int>(std::count_if(bills_.begin(), bills_.end(),
                                          [](const Bill& b) { return b.event == EventText(kStacked); }));
}

double BillEvents::stackedValue() const {
    double sum = 0.0;
    for (const Bill& b : bills_) {
        sum += b.event == EventText(kStacked) ? b.value : 0.0;
    }
    return Cents(sum);
}

int BillEvents::escrowFailure() const {
    for (const Bill& b : bills_) {
        if (b.escrowResult > 0) {
            return b.escrowResult;
        }
    }
    return 0;
}

std::string BillEvents::json() const {
    std::string list = "[";
    for (std::size_t i = 0; i < bills_.size(); ++i) {
        JsonObject o;
        o.add("Type", bills_[i].type).add("Value", Cents(bills_[i].value)).add("Event", bills_[i].event);
        if (bills_[i].escrowResult >= 0) {
            o.add("Escrow", accept_ ? "accept" : "return").add("EscrowResult", bills_[i].escrowResult);
        }
        list += (i == 0 ? "" : ", ") + o.str();
    }
    return list + "]";
}

} // namespace tolvan::cli
