#include "simulators/bill_side_channel.h"

#include "mdb/bill_validator_commands.h"
#include "mdb/poll_events.h"

namespace tolvan::simulators {
namespace {

constexpr int kProbeTicks = 11;
constexpr int kActive = 1000;
constexpr int kDropAfterErrors = 2;

} // namespace

void BillSideChannel::probe(mdb::Bus& bus) {
    state_ = 0;
    if (mdb::BvReset(bus) != 0) {
        return;
    }
    // The validator's start-up must not cost the coins already credited.
    const double credit = bus.changer.VmcCredit;
    const int started = mdb::BvStartup(bus);
    bus.changer.VmcCredit = credit;
    if (started == 0) {
        state_ = kActive;
    }
}

void BillSideChannel::tick(mdb::Bus& bus, const std::function<void()>& creditChanged) {
    if (state_ < kProbeTicks) {
        ++state_;
        return;
    }
    if (state_ == kProbeTicks) {
        probe(bus);
        return;
    }
    mdb::BvPollEvents(bus, [&](int code) {
        if (code == mdb::kBvPollBillStacked) {
            log_.pair("Poll", texts_(274) + " " + std::to_string(bus.changer.EventCoinType) + " stacked");
            creditChanged();
            errors_ = 0;
        } else if (code == mdb::kBvPollBillInEscrow) {
            mdb::BvEscrow(bus, 1);
            errors_ = 0;
        } else if (code <= mdb::kFailureResults) {
            errors_ = 0;
        } else if (++errors_ > kDropAfterErrors) {
            state_ = 0;
            errors_ = 0;
            return false;
        }
        return true;
    });
}

} // namespace tolvan::simulators
