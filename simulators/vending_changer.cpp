/*
 * Handles the coin changer for the machine: start-up, the poll with its list of events, and the
 * drop and probe of a silent device. Each polled result passes through event, which turns it into
 * messages, pictures, a pending escrow request or the out-of-order link state. Payouts run
 * elsewhere: the caller reports them with paidOut, so that a later poll can refresh the tube
 * counts, and fetches the lever's request with takeEscrowRequest.
 */
#include "simulators/vending_changer.h"

#include "mdb/changer_commands.h"
#include "mdb/sessions.h"

#include <algorithm>
#include <array>

namespace tolvan::simulators {
namespace {

constexpr platform::Milliseconds kBeforeReopen{100};

} // namespace

void VendingChanger::start(mdb::Bus& bus, int mode) {
    int changer = 0;
    if (mode < 2) {
        changer = mdb::ChangerStartup(bus);
    } else {
        bus.clock().sleep(kBeforeReopen);
        changer = mdb::ReopenSession(bus, mdb::OpenChangerSession);
    }
    // A device that ran and is silent now is looked for again.
    dropped_ = dropped_ || active_ == kDeviceRunning;
    // Absent is the starting point for the branches below. No answer, a missing Tester and a port
    // failure leave it so.
    active_ = kDeviceAbsent;
    if (changer == 0) {
        active_ = kDeviceRunning;
        dropped_ = false;
    } else if (changer == mdb::kChangerNoAnswer) {
        if (mode == 0) {
            linkState_ = kVendNoChanger;
            panel_.enqueue(kMsgChangerNotConnected);
        }
    } else if (changer == mdb::kTesterMissing || VendPortFailure(changer)) {
        // Without the Tester or the port nothing else can be started.
        linkState_ = kVendTesterFailure;
        panel_.enqueue(kMsgTesterError);
    } else {
        // A failed changer is not polled, but unlike an absent one it is probed even if it never
        // ran.
        active_ = kDeviceFailed;
        panel_.enqueue(kMsgChangerError);
    }
}

void VendingChanger::drop() {
    panel_.showDevice(kVendChangerPicture, false);
    active_ = kDeviceAbsent;
    dropped_ = true;
}

void VendingChanger::probe(mdb::Bus& bus) {
    // The start-up runs only when the poll was answered, so a silent changer costs one poll per
    // probe.
    if (mdb::ChangerPoll(bus) >= mdb::kFailureResults || mdb::ChangerStartup(bus) != 0) {
        return;
    }
    active_ = kDeviceRunning;
    dropped_ = false;
    panel_.showDevice(kVendChangerPicture, true);
    panel_.enqueue(kMsgChangerConnected);
}

bool VendingChanger::poll(mdb::Bus& bus) {
    const int first = mdb::ChangerPoll(bus);
    std::array<int, mdb::kPollEventCapacity> events = bus.changer.PollEvents;
    events[0] = first;
    // The first result sits in slot 0 and is not part of PollEventCount: a count of 2 means slots
    // 0 to 2. The limit keeps the loop inside the array when the list is full.
    const auto count =
        std::min<std::size_t>(static_cast<std::size_t>(bus.changer.PollEventCount) + 1, events.size());
    for (std::size_t i = 0; i < count; ++i) {
        event(events[i]);
    }
    // A coin event tells the tube's count when the coin came: before a payout that ran since, the
    // tubes are read again so that the next change asks no coin the tube no longer has.
    const bool coinToTube =
        std::find(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(count),
                  mdb::kPollCoinToTube) != events.begin() + static_cast<std::ptrdiff_t>(count);
    // The exchange stands first so that the payout mark is cleared even when no coin went to a
    // tube.
    if (std::exchange(paidSincePoll_, false) && coinToTube) {
        static_cast<void>(mdb::ChangerTubeStatus(bus, false));
    }
    // The last entry decides, and a single silent poll is enough to drop the changer.
    if (events[count - 1] <= kVendNoAnswer) {
        return false;
    }
    drop();
    panel_.enqueue(kMsgChangerNoCommunication);
    return true;
}

void VendingChanger::event(int code) {
    switch (code) {
    case mdb::kPollDispensedManually:
        panel_.enqueue(kMsgManualPayout);
        break;
    case mdb::kPollCoinToCashbox:
    case mdb::kPollCoinToTube:
        panel_.queueCredit();
        panel_.showPicture(kVendCoinPicture);
        break;
    case mdb::kPollEscrowRequest:
        panel_.showPicture(kVendLeverPicture);
        // Only noted here; the machine collects the request after the poll and pays at its next
        // tick.
        escrowRequested_ = true;
        break;
    case mdb::kPollNoCredit:
        panel_.enqueue(kMsgChangerNoCredit);
        break;
    case mdb::kPollTubeSensorDefect:
        panel_.enqueue(kMsgChangerTubeSensor);
        break;
    case mdb::kPollAcceptorUnplugged:
        panel_.enqueue(kMsgChangerAcceptorUnplugged);
        break;
    case mdb::kPollTubeJam:
        panel_.enqueue(kMsgChangerTubeJam);
        break;
    case mdb::kPollRomChecksumError:
        panel_.enqueue(kMsgChangerRomChecksum);
        break;
    case mdb::kPollRoutingError:
        panel_.enqueue(kMsgChangerRoutingError);
        break;
    case mdb::kPollJustReset:
        panel_.enqueue(kMsgChangerReset);
        linkState_ = kVendOutOfOrder;
        break;
    case mdb::kPollCoinJam:
        panel_.enqueue(kMsgChangerCoinJam);
        break;
    default:
        break;
    }
}

} // namespace tolvan::simulators
