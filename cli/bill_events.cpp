#include "cli/bill_events.h"

#include "mdb/bill_validator_commands.h"
#include "platform/json_writer.h"

#include <algorithm>

namespace tolvan::cli {

using platform::Cents;
using platform::JsonObject;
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

void BillEvents::record(mdb::Bus& bus, const mdb::BvEvent& event) {
    if (!event.bill || event.code < kStacked || event.code > kLastRouting) {
        return;
    }
    Bill b{event.type, ValueOf(bus.bv, event.type), EventText(event.code), -1, event.readBack};
    if (event.code == kEscrow) {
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

std::string BillEvents::json() const {
    std::string list = "[";
    for (std::size_t i = 0; i < bills_.size(); ++i) {
        JsonObject o;
        o.add("Type", bills_[i].type).add("Value", Cents(bills_[i].value)).add("Event", bills_[i].event);
        if (bills_[i].readBack) {
            o.addRaw("ReadBack", "true");
        }
        if (bills_[i].escrowResult >= 0) {
            o.add("Escrow", accept_ ? "accept" : "return").add("EscrowResult", bills_[i].escrowResult);
        }
        list += (i == 0 ? "" : ", ") + o.str();
    }
    return list + "]";
}

} // namespace tolvan::cli
