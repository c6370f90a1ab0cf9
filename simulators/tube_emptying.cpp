#include "simulators/tube_emptying.h"

#include "mdb/changer_commands.h"
#include "service/tables/changer_table_exchange.h"

#include <algorithm>

namespace tolvan::simulators {
namespace {

constexpr int kPasses = 1000;
constexpr int kTimeoutsAllowed = 4;
constexpr int kExtraTries = 10;
constexpr int kBusyPolls = 1000;
constexpr int kNoResult = 3100;
constexpr int kRestoreOtherResults = 15;
constexpr int kRestorePolls = 1000;
constexpr platform::Milliseconds kPollPause{200};
constexpr unsigned kEmptyBySensors = 0x08;

// The changer settings record: its first flag byte and the four tube fill values.
constexpr std::size_t kFlagByte = 0;
constexpr std::size_t kFillValues = 1;

} // namespace

void TubeEmptying::pollUntilIdle(mdb::Bus& bus, int tries) {
    for (int i = 0; i < tries; ++i) {
        if (mdb::ChangerPoll(bus) == 0) {
            return;
        }
        bus.clock().sleep(kPollPause);
    }
}

// One DISPENSE of the emptying: 0 on success or the error that stops the emptying; a dispense
// without answer counts towards the time-outs instead.
int TubeEmptying::emptyOneDispense(mdb::Bus& bus, int count, int coinType, int tube, int& timeouts) {
    const int r = mdb::ChangerDispense(bus, count, coinType, tube);
    if (r < mdb::kFailureResults) {
        timeouts = 0;
        int polled = mdb::kPollPayoutBusy;
        for (int i = 0; i < kBusyPolls && polled == mdb::kPollPayoutBusy && !cancelled_(); ++i) {
            bus.clock().sleep(kPollPause);
            polled = mdb::ChangerPoll(bus);
        }
        return polled;
    }
    return ++timeouts > kTimeoutsAllowed ? r : 0;
}

bool TubeEmptying::emptyAll(mdb::Bus& bus) {
    mdb::ChangerState& c = bus.changer;
    log_.command(texts_(328));
    int error = 0;
    const int used = std::clamp(c.UsedCoinCount, 0, mdb::kTubes);
    for (int i = 0; i < used && error == 0; ++i) {
        const auto tube = static_cast<std::size_t>(i);
        const int type = c.UsedCoinType[tube];
        int timeouts = 0;
        for (int pass = 0; pass < kPasses && error == 0 && !cancelled_(); ++pass) {
            const int count = mdb::ChangerTubeStatus(bus, true) == 0 ? c.TubeCount[tube] : kNoResult;
            if (c.TubeCount[tube] > 0) {
                error = emptyOneDispense(bus, 1, type, i, timeouts);
            }
            if (count == 0) {
                break;
            }
        }
        if (extraCoins_ > 0 && error == 0) {
            for (int t = 0; t < kExtraTries; ++t) {
                const int before = timeouts;
                error = emptyOneDispense(bus, extraCoins_, type, i, timeouts);
                if (error != 0 || timeouts <= before) {
                    break; // a dispense that was answered ends the tries
                }
            }
        }
    }
    if (error == 0) {
        log_.answer(texts_(333));
        c.VmcCredit = 0;
    } else {
        log_.answer(texts_(81));
    }
    log_.endEntry();
    return error == 0;
}

bool TubeEmptying::empty(mdb::Bus& bus, bool withSensors) {
    extraCoins_ = 0;
    if (!withSensors) {
        return emptyAll(bus);
    }
    bool changed = false;
    if (prepareSensorEmptying(bus, changed) != 0) {
        log_.pair(texts_(328), "Time Out");
        log_.pair(texts_(329), "OK");
        return false;
    }
    const bool emptied = emptyAll(bus);
    const bool failed = changed && restoreSensorEmptying(bus) != 0;
    log_.pair(texts_(329), failed ? "ERROR" : "OK");
    return emptied;
}

int TubeEmptying::prepareSensorEmptying(mdb::Bus& bus, bool& changed) {
    changed = false;
    auto& record = bus.store.TableAreaE;
    if (service::ReadChangerTable(bus, 5, service::kVariantV20V30, nullptr) != 0) {
        extraCoins_ = 8;
        return 1;
    }
    if ((static_cast<unsigned>(record[kFlagByte]) & kEmptyBySensors) == 0) {
        record[kFlagByte] = static_cast<int>(static_cast<unsigned>(record[kFlagByte]) | kEmptyBySensors);
        if (service::WriteChangerTable(bus, 4) != 0) {
            extraCoins_ = 8;
            return 1;
        }
        changed = true;
    }
    pollUntilIdle(bus, 6);
    const int a = record[kFillValues];
    const int b = record[kFillValues + 1];
    const int cc = record[kFillValues + 2];
    const int d = record[kFillValues + 3];
    extraCoins_ = std::min(std::max({std::min(a, b), cc, d}), 8) + 1;
    return 0;
}

int TubeEmptying::restoreSensorEmptying(mdb::Bus& bus) {
    // Wait for an idle changer. A changer paying out for ever is given up after 1000 polls (200 s),
    // logged like a changer that keeps reporting something else.
    int others = 0;
    for (int i = 0; !cancelled_(); ++i) {
        const int r = mdb::ChangerPoll(bus);
        if (r == 0) {
            break;
        }
        others = r == mdb::kPollPayoutBusy ? 0 : others + 1;
        if (others >= kRestoreOtherResults || i + 1 >= kRestorePolls) {
            log_.pair(texts_(369), "ERROR");
            break;
        }
        bus.clock().sleep(kPollPause);
    }
    auto& record = bus.store.TableAreaE;
    record[kFlagByte] = static_cast<int>(static_cast<unsigned>(record[kFlagByte]) & ~kEmptyBySensors);
    if (const int w = service::WriteChangerTable(bus, 4); w != 0) {
        return w;
    }
    pollUntilIdle(bus, 5);
    return 0;
}

} // namespace tolvan::simulators
