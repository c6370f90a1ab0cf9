#include "service/end_test/end_test_tubes.h"

#include "mdb/changer_commands.h"
#include "mdb/poll_events.h"

#include <algorithm>
#include <cmath>

namespace tolvan::service {
namespace {

constexpr platform::Milliseconds kPayoutPollPause{200};
// A full tube of 80 coins pays out well within a minute.
constexpr int kPayoutPolls = 300;
constexpr int kMostPerDispense = 15;
constexpr int kMostPerAltPayout = 255;
// More than any credit a hopper run brings needs (255 units a message).
constexpr int kMostAltPayouts = 16;
constexpr double kCent = 0.001;

// POLL until the changer no longer reports a payout under way.
bool waitPayoutDone(mdb::Bus& bus) {
    for (int i = 0; i < kPayoutPolls; ++i) {
        const int r = mdb::ChangerPoll(bus);
        if (r >= mdb::kFailureResults) {
            return false;
        }
        if (r != mdb::kPollPayoutBusy) {
            return true;
        }
        bus.clock().sleep(kPayoutPollPause);
    }
    return false;
}

// PAYOUT STATUS until it reports the coins paid (it ACKs while paying).
bool waitPayoutReport(mdb::Bus& bus) {
    for (int i = 0; i < kPayoutPolls; ++i) {
        const int r = mdb::ChangerPayoutStatus(bus);
        if (r == 0) {
            return true;
        }
        if (r != 1) {
            return false;
        }
        bus.clock().sleep(kPayoutPollPause);
    }
    return false;
}

} // namespace

double TubeValue(const mdb::Bus& bus) {
    const mdb::ChangerState& c = bus.changer;
    double value = 0.0;
    const auto used = static_cast<std::size_t>(std::clamp(c.UsedCoinCount, 0, mdb::kTubes));
    for (std::size_t i = 0; i < used; ++i) {
        value += c.TubeCount[i] * mdb::CreditValue(bus, c.UsedCoinType[i]);
    }
    return value;
}

double SmallestTubeCoin(const mdb::Bus& bus) {
    const mdb::ChangerState& c = bus.changer;
    double smallest = 0.0;
    const auto used = static_cast<std::size_t>(std::clamp(c.UsedCoinCount, 0, mdb::kTubes));
    for (std::size_t i = 0; i < used; ++i) {
        const double value = mdb::CreditValue(bus, c.UsedCoinType[i]);
        if (value > 0.0 && (smallest == 0.0 || value < smallest)) {
            smallest = value;
        }
    }
    return smallest;
}

TubeRun EmptyTubes(mdb::Bus& bus, double& moved) {
    moved = 0.0;
    if (mdb::ChangerTubeStatus(bus, false) != 0) {
        return TubeRun::NoTubeStatus;
    }
    const double before = TubeValue(bus);
    const mdb::ChangerState counts = bus.changer;
    const auto used = static_cast<std::size_t>(std::clamp(counts.UsedCoinCount, 0, mdb::kTubes));
    for (std::size_t i = 0; i < used; ++i) {
        for (int left = counts.TubeCount[i]; left > 0; left -= kMostPerDispense) {
            const int n = std::min(left, kMostPerDispense);
            if (mdb::ChangerDispense(bus, n, counts.UsedCoinType[i], static_cast<int>(i)) != 0 ||
                !waitPayoutDone(bus)) {
                return TubeRun::NoPayout;
            }
        }
    }
    if (mdb::ChangerTubeStatus(bus, false) != 0) {
        return TubeRun::NoTubeStatus;
    }
    const double after = TubeValue(bus);
    moved = before - after;
    return after > kCent ? TubeRun::LeftInTubes : TubeRun::Done;
}

TubeRun PayCredit(mdb::Bus& bus, double credit, double& paid, double& tubesAfter) {
    paid = 0.0;
    tubesAfter = 0.0;
    const double unit = mdb::ChangerUnit(bus.changer);
    if (unit <= 0.0) {
        return TubeRun::NoPayout;
    }
    if (mdb::ChangerTubeStatus(bus, false) != 0) {
        return TubeRun::NoTubeStatus;
    }
    const double before = TubeValue(bus);
    // Each message asks for what is still owed: a part the tubes could not make exactly is asked
    // for again with the next, until nothing is owed or the tubes give nothing more.
    for (int message = 0; message < kMostAltPayouts; ++message) {
        const long units = std::lround((credit - paid) / unit);
        if (units <= 0) {
            break;
        }
        const auto chunk = static_cast<std::uint8_t>(std::min<long>(units, kMostPerAltPayout));
        if (mdb::ChangerAltPayout(bus, chunk) != 0 || !waitPayoutReport(bus)) {
            return TubeRun::NoPayout;
        }
        double given = 0.0;
        for (int t = 0; t < mdb::kCoinTypes; ++t) {
            given += bus.changer.PayoutCoins[static_cast<std::size_t>(t)] * mdb::CreditValue(bus, t);
        }
        paid += given;
        if (given <= 0.0) {
            break;
        }
    }
    if (mdb::ChangerTubeStatus(bus, false) != 0) {
        return TubeRun::NoTubeStatus;
    }
    tubesAfter = TubeValue(bus);
    if (std::abs(before - tubesAfter - paid) > kCent) {
        return TubeRun::LeftInTubes;
    }
    // The credit is owed as far as the tubes held it (money they never held is the money
    // check's); tubes that cannot make it up exactly keep less than their smallest coin of it. A
    // changer that truthfully pays a coin short has not paid the credit.
    const double missing = std::min(credit, before) - paid;
    const bool paidShort = missing > kCent && missing > SmallestTubeCoin(bus) - kCent;
    return paidShort || paid > credit + kCent ? TubeRun::NotTheCredit : TubeRun::Done;
}

} // namespace tolvan::service
