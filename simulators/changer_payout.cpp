// Change: DISPENSE highest coin first, or ALTERNATIVE PAYOUT of the amount.
#include "simulators/changer_payout.h"

#include "mdb/changer_commands.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tolvan::simulators {
namespace {

constexpr double kAmountSlack = 1e-9;
constexpr double kZeroCredit = 1e-7;
constexpr int kMaxDispense = 15;
constexpr int kMaxPayoutSteps = 1000;
constexpr int kMaxAltUnits = 255;
constexpr platform::Milliseconds kAfterDispense{10};
constexpr platform::Milliseconds kBusyPause{100};

// Whether the POLL answer that gave first held the changer's JUST RESET.
bool ReportsReset(const mdb::ChangerState& c, int first) {
    const auto more =
        static_cast<std::ptrdiff_t>(std::clamp(c.PollEventCount, 0, mdb::kPollEventCapacity - 1));
    const auto events = c.PollEvents.begin() + 1;
    return first == mdb::kPollJustReset ||
           std::find(events, events + more, mdb::kPollJustReset) != events + more;
}

} // namespace

// DISPENSE, then 10 ms and polls 100 ms apart while the changer is busy paying out.
int ChangerPayout::dispenseAndWait(mdb::Bus& bus, int count, int coinType, int tube, int& polls,
                                   int& lastPoll) {
    const int r = mdb::ChangerDispense(bus, count, coinType, tube);
    if (r != 0) {
        return r;
    }
    bus.clock().sleep(kAfterDispense);
    do {
        lastPoll = mdb::ChangerPoll(bus);
        ++polls;
        sawReset_ = sawReset_ || ReportsReset(bus.changer, lastPoll);
        if (lastPoll == mdb::kPollPayoutBusy) {
            bus.clock().sleep(kBusyPause);
        }
    } while (lastPoll == mdb::kPollPayoutBusy && polls <= kMaxPayoutSteps && !cancelled_());
    return 0;
}

int ChangerPayout::amount(mdb::Bus& bus, double amount, bool escrow) {
    mdb::ChangerState& c = bus.changer;
    // The tubes as they are now: counts from an earlier payout, the Dispense button or a coin event
    // would ask the changer for coins it no longer holds, and the credit would go all the same.
    const int noAnswer = escrow ? kEscrowPayoutNoAnswer : kVendPayoutNoAnswer;
    if (mdb::ChangerTubeStatus(bus, false) != 0) {
        return noAnswer; // unread, the credit stays: paid from old counts it could go for nothing
    }
    amount += kAmountSlack;
    int steps = 0;
    bool polled = false;
    for (int i = std::clamp(c.UsedCoinCount, 0, mdb::kTubes) - 1; i >= 0; --i) {
        ++steps;
        const auto tube = static_cast<std::size_t>(i);
        const int type = c.UsedCoinType[tube];
        const double v = c.CoinValue[static_cast<std::size_t>(type & 0x0F)];
        if (v <= 0 || v > amount) {
            continue; // a coin of no value would empty its tube for nothing
        }
        // A coin event polled during the last DISPENSE carries its tube's count from when the
        // coin came, before a Dispense button may have emptied the tube.
        if (std::exchange(polled, false) && mdb::ChangerTubeStatus(bus, false) != 0) {
            return noAnswer;
        }
        int n = 0;
        while (n < c.TubeCount[tube] && v <= amount) {
            c.VmcCredit -= v;
            if (c.VmcCredit < kZeroCredit) {
                c.VmcCredit = 0;
            }
            amount -= v;
            ++n;
        }
        int remaining = n;
        int lastPoll = 0;
        // On an early end the coins not acknowledged go back onto the credit (which coins inserted
        // meanwhile may have raised).
        const auto paidSoFar = [&] { c.VmcCredit += remaining * v; };
        while (remaining > 0) {
            const int chunk = std::min(remaining, kMaxDispense);
            const int r = dispenseAndWait(bus, chunk, type, i, steps, lastPoll);
            polled = true;
            if (r != 0) {
                paidSoFar();
                return r;
            }
            remaining -= chunk;
            // Until the next TUBE STATUS: a payout that follows asks no coin twice.
            c.TubeCount[tube] = std::max(0, c.TubeCount[tube] - chunk);
            if (remaining > 0) {
                // One DISPENSE of 15 on the way; the tube's total follows with the last one.
                log_.pair("Dispense " + std::to_string(chunk) + " x " + texts_(314) + " " +
                              std::to_string(type),
                          "ACK");
            } else {
                log_.pair("Dispense " + std::to_string(n) + " x " + texts_(314) + " " + std::to_string(type),
                          "ACK");
            }
            if (lastPoll > 100) {
                paidSoFar();
                return noAnswer;
            }
        }
        if (c.VmcCredit == 0 || steps > kMaxPayoutSteps) {
            break;
        }
    }
    return 0;
}

// One ALTERNATIVE PAYOUT of units, followed until the changer reports what it paid.
int ChangerPayout::altPayoutPass(mdb::Bus& bus, int units, std::array<int, mdb::kCoinTypes>& paid) {
    // A NAK'd one is sent again by the exchange itself; one still NAK'd then is refused.
    const int r = mdb::ChangerAltPayout(bus, static_cast<std::uint8_t>(units));
    if (r != 0) {
        return r;
    }
    for (int i = 0; i < polls_.valuePolls && !cancelled_(); ++i) {
        const int polled = mdb::ChangerPayoutValuePoll(bus);
        if (polled == 3) {
            bus.clock().sleep(kBusyPause);
        } else if (polled == 0 || !polls_.untilAnswered) {
            break;
        }
    }
    int status = 0;
    for (int i = 0; i < polls_.statusPolls; ++i) {
        status = mdb::ChangerPayoutStatus(bus);
        if (status == 1) {
            bus.clock().sleep(kBusyPause);
        } else if (status == 0 || !polls_.untilAnswered) {
            break;
        }
    }
    if (status == mdb::kChangerNoAnswer) {
        return kVendPayoutNoAnswer;
    }
    for (std::size_t t = 0; t < paid.size(); ++t) {
        paid[t] += bus.changer.PayoutCoins[t];
    }
    return 0;
}

int ChangerPayout::byAlternative(mdb::Bus& bus, double amount) {
    mdb::ChangerState& c = bus.changer;
    c.PayoutCoins.fill(0);
    const int decimals = c.ChangerDecimals >= 0 && c.ChangerDecimals <= 4 ? c.ChangerDecimals : 5;
    const double unit = c.ChangerScaling / std::pow(10.0, decimals);
    double highest = 0;
    for (int i = 0; i < std::clamp(c.UsedCoinCount, 0, mdb::kTubes); ++i) {
        const double v =
            c.CoinValue[static_cast<std::size_t>(c.UsedCoinType[static_cast<std::size_t>(i)] & 0x0F)];
        if (v < 10000) {
            highest = std::max(highest, v);
        }
    }
    const int coinUnits = unit > 0 ? static_cast<int>(highest / unit + 1e-10) : 0;
    if (unit <= 0 || coinUnits <= 0) {
        return 2; // no usable unit: nothing is sent and the credit stays
    }
    auto n = static_cast<long long>(amount / unit + 1e-10);
    std::array<int, mdb::kCoinTypes> paid{};
    int result = 0;
    while (n > 0) {
        long long units = n;
        if (n > kMaxAltUnits) {
            // Whole coins of the highest value, unless even one of them exceeds a message.
            units = kMaxAltUnits / coinUnits * coinUnits;
            if (units == 0) {
                units = kMaxAltUnits;
            }
        }
        result = altPayoutPass(bus, static_cast<int>(units), paid);
        if (result != 0) {
            break;
        }
        n -= units;
    }
    c.PayoutCoins = paid;
    for (std::size_t t = 0; t < paid.size(); ++t) {
        if (paid[t] > 0) {
            log_.pair("AltPayout " + std::to_string(paid[t]) + " x " + texts_(314) + " " + std::to_string(t),
                      texts_(368));
        }
    }
    return result;
}

} // namespace tolvan::simulators
