#include "mdb/hopper_commands.h"

#include "mdb/mdb_exchange.h"

namespace tolvan::mdb {

namespace {
// A started hopper has at most its reset to tell; more polls mean it keeps talking.
constexpr int kStartPolls = 3;
} // namespace

int HopperStart(Bus& bus) {
    const int reset = AckResult(Exchange(bus, {0x58}), kHopperNoAnswer);
    if (reset != 0) {
        return reset;
    }
    int dropped = 0;
    for (int i = 0; i < kStartPolls; ++i) {
        const int poll = HopperPoll(bus, dropped);
        if (poll == 0 || poll == kHopperPollNoAnswer) {
            return poll;
        }
    }
    return 2;
}

int HopperDispenseOne(Bus& bus) {
    return AckResult(Exchange(bus, {0x5D, 0x00, 0x00, 0x00, 0x01}), kHopperPayoutNoAnswer);
}

int HopperPoll(Bus& bus, int& dropped) {
    const MdbAnswer a = Exchange(bus, {0x5B});
    if (a.none()) {
        return kHopperPollNoAnswer;
    }
    if (a.ack()) {
        return 0;
    }
    if (a.size() >= 2 && a.at(0) == kHopperPayoutReport) {
        dropped = a.at(1);
        return 1;
    }
    return 2;
}

} // namespace tolvan::mdb
