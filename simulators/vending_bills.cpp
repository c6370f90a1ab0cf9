/*
 * Handles the bill validator for the machine: start-up, polling, the drop after silence and the
 * probe that brings it back. Messages and pictures go to the panel, faults that concern the whole
 * machine go into the shared link state, and return values report a drop or found credit. The
 * states kept in active_ and dropped_ decide together whether the caller polls the device, probes
 * it or leaves it alone.
 */
#include "simulators/vending_bills.h"

#include "mdb/bill_validator_commands.h"
#include "mdb/sessions.h"

namespace tolvan::simulators {
namespace {

constexpr int kDisabledMessage = 40;
constexpr int kDisabledCeiling = 50;
constexpr int kValidatorMisses = 3;

} // namespace

double VendingBills::start(mdb::Bus& bus, int mode) {
    const int validator = mdb::BvStartup(bus);
    const double found = bus.changer.VmcCredit;
    // From here the amount exists only in the return value, so the caller has to add it back.
    bus.changer.VmcCredit = 0;
    // Remembered before active_ is overwritten, so that a validator that ran and now stays silent
    // is still probed.
    dropped_ = dropped_ || active_ == kDeviceRunning;
    active_ = kDeviceAbsent;
    if (validator == 0) {
        active_ = kDeviceRunning;
        dropped_ = false;
    } else if (validator == mdb::kBvNoAnswer) {
        if (mode == 0) {
            linkState_ = kVendNoValidator;
            panel_.enqueue(kMsgValidatorNotConnected);
        }
    } else if (validator == mdb::kTesterMissing) {
        linkState_ = kVendTesterFailure;
        panel_.enqueue(kMsgTesterError);
    } else if (VendPortFailure(validator)) {
        linkState_ = kVendTesterFailure;
    } else {
        active_ = kDeviceFailed;
        panel_.enqueue(kMsgValidatorError);
    }
    return found;
}

void VendingBills::drop() {
    panel_.showDevice(kVendValidatorPicture, false);
    active_ = kDeviceAbsent;
    dropped_ = true;
}

void VendingBills::probe(mdb::Bus& bus) {
    if (mdb::BvPoll(bus) >= mdb::kFailureResults) {
        return;
    }
    const double credit = bus.changer.VmcCredit;
    const int r = mdb::BvStartup(bus);
    // Added back before the result is checked, so a failed start-up does not cost the customer's
    // credit. With 5.00 before and 10.00 found in the stacker, 15.00 remains.
    bus.changer.VmcCredit += credit;
    if (r != 0) {
        return;
    }
    active_ = kDeviceRunning;
    dropped_ = false;
    missCount_ = 0;
    panel_.showDevice(kVendValidatorPicture, true);
    panel_.enqueue(kMsgValidatorConnected);
}

bool VendingBills::poll(mdb::Bus& bus) {
    int last = 0;
    mdb::BvPollEvents(bus, [&](int code) {
        last = code;
        return event(bus, code);
    });
    if (last != mdb::kBvPollValidatorDisabled) {
        disabledCount_ = 0;
    }
    if (last <= kVendNoAnswer) {
        missCount_ = 0;
        return false;
    }
    // The first two silent polls in a row are tolerated, the third drops the device.
    if (++missCount_ < kValidatorMisses) {
        return false;
    }
    missCount_ = 0;
    drop();
    panel_.enqueue(kMsgValidatorNoCommunication);
    return true;
}

bool VendingBills::event(mdb::Bus& bus, int code) {
    switch (code) {
    case mdb::kBvPollIdle:
        seenIdle_ = true;
        break;
    case mdb::kBvPollBillStacked:
        panel_.queueCredit();
        panel_.showPicture(kVendBillPicture);
        break;
    case mdb::kBvPollBillInEscrow:
        panel_.showPicture(kVendBillPicture);
        static_cast<void>(mdb::BvEscrow(bus, 1)); // every bill is taken
        break;
    case mdb::kBvPollDefectiveMotor:
        panel_.enqueue(kMsgValidatorMotor);
        break;
    case mdb::kBvPollSensorProblem:
        panel_.enqueue(kMsgValidatorSensor);
        break;
    case mdb::kBvPollRomChecksumError:
        panel_.enqueue(kMsgValidatorRomChecksum);
        break;
    case mdb::kBvPollValidatorJammed:
        panel_.enqueue(kMsgValidatorJammed);
        break;
    case mdb::kBvPollJustReset:
        panel_.enqueue(kMsgValidatorReset);
        // A reset counts only after an idle poll or an earlier reset has set the flag; otherwise
        // it just sets it.
        if (seenIdle_) {
            linkState_ = kVendOutOfOrder;
            seenIdle_ = false;
        } else {
            seenIdle_ = true;
        }
        break;
    case mdb::kBvPollCashboxOutOfPosition:
        panel_.enqueue(kMsgValidatorBoxOut);
        break;
    case mdb::kBvPollValidatorDisabled:
        // The message comes once, at count 40. Count 51 falls back to 40 and the next event makes
        // it 41, so the equality is not met again until poll clears the counter.
        if (++disabledCount_ == kDisabledMessage) {
            panel_.enqueue(kMsgValidatorDisabled);
        }
        if (disabledCount_ > kDisabledCeiling) {
            disabledCount_ = kDisabledMessage;
        }
        break;
    default:
        break;
    }
    return true;
}

} // namespace tolvan::simulators
