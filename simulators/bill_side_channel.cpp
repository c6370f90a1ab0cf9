#include "simulators/bill_side_channel.h"

#include "mdb/bill_validator_commands.h"
#include "mdb/poll_events.h"

#include <array>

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
    const int first = mdb::BvPoll(bus);
    std::array<int, mdb::kPollEventCapacity> events = bus.changer.PollEvents;
    events[0] = first;
    const auto count = static_cast<std::size_t>(bus.changer.PollEventCount) + 1;
    for (std::size_t i = 0; i < count && i < events.size(); ++i) {
        int code = events[i];
        if (i > 0 && code >= mdb::kBvBillRouting + mdb::kBvPollStatusOffset) {
            code = mdb::BillEvent(bus, code);
        }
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
            return;
        }
    }
}

} // namespace tolvan::simulators
