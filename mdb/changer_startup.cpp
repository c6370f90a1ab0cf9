// Bringing a changer into operation after the session start.
#include "mdb/changer_commands.h"
#include "mdb/mdb_exchange.h"

namespace tolvan::mdb {
namespace {

constexpr platform::Milliseconds kAfterReset{100};
constexpr platform::Milliseconds kAfterSilentPoll{1000};
constexpr int kStartupPolls = 3;

} // namespace

int ChangerStartup(Bus& bus) {
    if (const int r = ChangerReset(bus); r != 0) {
        return r;
    }
    bus.clock().sleep(kAfterReset);
    for (int i = 0; i < kStartupPolls; ++i) {
        if (!Exchange(bus, {0x0B}).none()) {
            break;
        }
        bus.clock().sleep(kAfterSilentPoll);
    }
    if (const int r = ChangerSetup(bus); r != 0) {
        return r;
    }
    if (const int r = ChangerExpansionId(bus); r != 0) {
        return r;
    }
    if (const int r = ChangerTubeStatus(bus, false); r != 0) {
        return r;
    }
    return AckResult(Exchange(bus, {0x0C, 0xFF, 0xFF, 0xFF, 0xFF}), kChangerNoAnswer);
}

} // namespace tolvan::mdb
