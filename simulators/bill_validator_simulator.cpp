// The bill validator simulator: start, the 200 ms tick, bill events, recovery and the buttons.
#include "simulators/bill_validator_simulator.h"

#include "kit/credit_text.h"
#include "kit/simulator_ticks.h"
#include "mdb/bill_validator_commands.h"
#include "mdb/poll_events.h"
#include "mdb/sessions.h"

#include <utility>

namespace tolvan::simulators {
namespace {

constexpr int kStackerTicks = 3;
constexpr int kStackerCountBits = 0x7FFF;
constexpr std::size_t kHexLineWidth = 18;

// Bills the recycler moved (codes 6..8) share their codes with statuses; like a bill sent to the
// recycler (code 4) they are not shown.
bool movedByRecycler(const mdb::BvEvent& event) {
    return event.bill && event.code > mdb::kBvPollDisabledBillRejected;
}

PictureSet BillValidatorPictureSet() {
    return {kBvAnimationPictures, kBvPictureNoConnection, {kPictureBillEscrow, kPictureBillReturned}};
}

} // namespace

BillValidatorSimulator::BillValidatorSimulator(BillValidatorSimulatorSettings settings)
    : settings_(std::move(settings)), texts_(settings_.texts), pictures_(view_, BillValidatorPictureSet()),
      battery_(settings_.BatteryMode) {
    pictures_.show(kPictureCashboxOut, false);
    pictures_.show(kPictureValidatorFault, false);
}

void BillValidatorSimulator::start(mdb::Bus& bus, int linkState) {
    if (linkState == 0 || linkState == mdb::kBvNoAnswer) {
        link_.start(linkState);
    } else {
        link_.startInactive(linkState); // polled, its buttons inactive until a restart
    }
    bus.changer.PollEventCount = 0;
    bus.changer.VmcCredit = 0;
    view_.batteryVisible = battery_.shown();
    if (linkState == mdb::kBvNoAnswer) {
        AddMessage(view_, texts_(272), texts_(74), MessageIcon::Error);
    }
    log_.startWith(texts_(273));
    TickEvery200Ms(view_); // also after a failed start: polling finds the validator once it answers
    if (linkState == 0) {
        log_.answer("OK ");
        showBills(bus);
        showIdentification(bus);
        showStacker(bus);
        showCredit(bus);
        view_.escrowAccept = true;
        pictures_.showConnected();
    } else if (linkState == mdb::kBvNoAnswer) {
        log_.answer(texts_(396));
        link_.timeOutShown();
    } else {
        log_.answer("Communication Error");
    }
}

void BillValidatorSimulator::tick(mdb::Bus& bus, bool batteryPaused) {
    if (battery_.asleep(batteryPaused)) {
        return;
    }
    ++stackerTick_;
    if (link_.lost()) {
        recovery(bus);
    } else {
        normalPolling(bus);
    }
}

void BillValidatorSimulator::normalPolling(mdb::Bus& bus) {
    log_.trimIfFull();
    mdb::SetTesterReadMode(bus, 1);
    bus.bv.escrow.choice = view_.escrowAccept ? 1 : 0;
    mdb::BvPollEvents(bus, [this, &bus](const mdb::BvEvent& event) {
        if (!movedByRecycler(event)) {
            pollEvent(bus, event.code);
        }
        return true;
    });
    pictures_.step();
    // Row 32: the stacker is read once three or more ticks have passed.
    if (stackerTick_ >= kStackerTicks) {
        stackerTick_ = 0;
        if (mdb::BvStacker(bus, false) == 0) {
            showStacker(bus);
        }
    }
}

void BillValidatorSimulator::billLine(const mdb::Bus& bus, const std::string& what) {
    log_.pair("Poll", texts_(274) + " " + std::to_string(bus.changer.EventCoinType) + what);
}

void BillValidatorSimulator::pollEvent(mdb::Bus& bus, int code) {
    switch (code) {
    case mdb::kBvPollIdle:
        pictures_.hideNoConnection();
        pictures_.show(kPictureValidatorFault, false);
        idleSinceRestart_ = true;
        if (showNextAck_) {
            log_.pair("Poll", "ACK");
            showNextAck_ = false;
        }
        fault_ = false;
        if (cashboxOut_) {
            cashboxOut_ = false;
            pictures_.show(kPictureCashboxOut, false);
        }
        break;
    case mdb::kBvPollBillStacked:
        billLine(bus, " stacked");
        ++billCounter_;
        showCredit(bus);
        showStacker(bus);
        break;
    case mdb::kBvPollBillInEscrow:
        pictures_.showEvent(kPictureBillEscrow);
        billLine(bus, " in Escrow Position");
        mdb::BvEscrow(bus, view_.escrowAccept ? 1 : 0);
        break;
    case mdb::kBvPollBillReturned:
    case mdb::kBvPollDisabledBillRejected:
        pictures_.showEvent(kPictureBillReturned);
        billLine(bus, " " + texts_(397));
        break;
    case mdb::kBvPollDefectiveMotor:
    case mdb::kBvPollSensorProblem:
    case mdb::kBvPollRomChecksumError:
    case mdb::kBvPollValidatorJammed:
        log_.pair("Poll", texts_(code + 269)); // 275, 276, 278, 279
        fault_ = true;
        break;
    case mdb::kBvPollValidatorBusy:
        log_.pair("Poll", texts_(277));
        break;
    case mdb::kBvPollJustReset:
        log_.pair("Poll", texts_(280));
        // A reset right after the last restart is that restart's own: only the next one counts.
        if (idleSinceRestart_) {
            idleSinceRestart_ = false;
            restart(bus);
        } else {
            idleSinceRestart_ = true;
        }
        break;
    case mdb::kBvPollBillRemoved:
        log_.pair("Poll", texts_(282));
        break;
    case mdb::kBvPollCashboxOutOfPosition:
        log_.pair("Poll", texts_(283));
        cashboxOut_ = true;
        pictures_.show(kPictureCashboxOut, true);
        break;
    case mdb::kBvPollValidatorDisabled:
        log_.pair("Poll", texts_(284));
        if (fault_) {
            pictures_.show(kPictureValidatorFault, true);
        }
        break;
    case mdb::kBvPollInvalidEscrowRequest:
    case mdb::kBvPollBillRejected:
        log_.pair("Poll", texts_(code == mdb::kBvPollInvalidEscrowRequest ? 285 : 286));
        break;
    case mdb::kBvPollNoAnswer:
        link_.lostWhilePolling();
        break;
    default:
        break;
    }
}

void BillValidatorSimulator::restart(mdb::Bus& bus) {
    const int r = mdb::BvStartup(bus);
    log_.command(texts_(281));
    if (r != 0) {
        log_.answer("ERROR");
        log_.endEntry();
        return;
    }
    log_.answer("OK");
    log_.endEntry();
    link_.recovered();
    billCounter_ = 0;
    showIdentification(bus);
    showStacker(bus);
    showBills(bus);
    showCredit(bus);
    view_.escrowAccept = true;
}

void BillValidatorSimulator::recovery(mdb::Bus& bus) {
    if (!link_.testerAnswers(bus, mdb::OpenBillValidatorSession)) {
        link_.stillLost();
        return;
    }
    // The first event decides; bills reported with it still count.
    const int r = mdb::BvPollEvents(bus, [this, &bus](const mdb::BvEvent& event) {
        if (event.bill && !movedByRecycler(event)) {
            pollEvent(bus, event.code);
        }
        return true;
    });
    switch (r) {
    case mdb::kBvPollIdle:
        // The validator answers again as it was: polling goes on, and so do its buttons.
        log_.pair("Poll", "ACK");
        link_.resumed();
        break;
    case mdb::kBvPollJustReset:
    case mdb::kBvPollValidatorDisabled:
        log_.pair("Poll", texts_(r == mdb::kBvPollJustReset ? 280 : 284));
        restart(bus);
        break;
    case mdb::kBvPollNoAnswer:
        link_.stillLost();
        break;
    default:
        break;
    }
}

void BillValidatorSimulator::reset(mdb::Bus& bus) {
    if (!running()) {
        return;
    }
    log_.command("Reset");
    log_.answer(AckText(mdb::BvReset(bus), mdb::kBvNoAnswer));
    log_.endEntry();
}

void BillValidatorSimulator::billType(mdb::Bus& bus, bool accepted) {
    if (!running() || !accepted) {
        return;
    }
    log_.command("Billtype");
    log_.answer(AckText(mdb::BvBillType(bus), mdb::kBvBillTypeNoAnswer));
    log_.endEntry();
}

void BillValidatorSimulator::stacker(mdb::Bus& bus) {
    if (!running()) {
        return;
    }
    log_.command("Stacker");
    const int r = mdb::BvStacker(bus, true);
    if (r == 0) {
        showStacker(bus);
        log_.answer(bus.changer.HexAnswer);
    } else {
        log_.answer(AckText(r, mdb::kBvNoAnswer)); // keeps the two logs in step
    }
    log_.endEntry();
}

void BillValidatorSimulator::status(mdb::Bus& bus) {
    if (!running()) {
        return;
    }
    log_.command(" ");
    log_.command("Status");
    const int r = mdb::BvSetup(bus);
    if (r == 0) {
        const std::string& hex = bus.changer.HexAnswer;
        log_.answer(hex.size() > kHexLineWidth ? hex.substr(kHexLineWidth) : std::string());
        log_.answer(hex.substr(0, kHexLineWidth));
    } else {
        log_.answer(" ");
        log_.answer(AckText(r, mdb::kBvNoAnswer));
    }
    log_.endEntry();
    showBills(bus);
}

void BillValidatorSimulator::expansion(mdb::Bus& bus, bool chosen) {
    if (!running() || !chosen) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        log_.command(" ");
    }
    log_.command(texts_(250));
    if (mdb::BvExpansionId(bus) == 0) {
        const mdb::BillValidatorState& bv = bus.bv;
        log_.answer(bv.BvSoftware);
        log_.answer(bv.BvModel);
        log_.answer(bv.BvSerial);
        log_.answer(bv.BvManufacturer);
        showIdentification(bus);
        showBills(bus);
    } else {
        for (int i = 0; i < 3; ++i) {
            log_.command(" ");
        }
        log_.command("ERROR");
    }
    log_.endEntry();
}

void BillValidatorSimulator::clearCounter(mdb::Bus& bus) {
    billCounter_ = 0;
    showStacker(bus);
    bus.changer.VmcCredit = 0;
    showCredit(bus);
}

void BillValidatorSimulator::close(mdb::Bus& bus) {
    mdb::EndSession(bus);
}

void BillValidatorSimulator::showCredit(mdb::Bus& bus) {
    view_.credit = FormatCredit(bus.changer.VmcCredit);
}

void BillValidatorSimulator::showBills(const mdb::Bus& bus) {
    const mdb::BillValidatorState& bv = bus.bv;
    view_.country = bv.BvCountryText;
    view_.scaling = std::to_string(bv.BvScaling);
    view_.decimals = std::to_string(bv.BvDecimals);
    view_.stackerCapacity = std::to_string(bv.BvStackerCapacity);
    for (std::size_t i = 0; i < view_.bills.size(); ++i) {
        if (static_cast<int>(i) < bv.CashboxTypeCount) {
            view_.bills[i] = {std::to_string(bv.CashboxType[i]), FormatCredit(bv.BillValue[i])};
        } else {
            view_.bills[i] = {};
        }
    }
}

void BillValidatorSimulator::showStacker(const mdb::Bus& bus) {
    // Bits 0..14 count the bills; bit 15 is the full flag, shown by the radio button.
    view_.billsInStacker = std::to_string(bus.bv.BvStackerStatus & kStackerCountBits);
    view_.billCounter = std::to_string(billCounter_);
    view_.stackerFull = bus.bv.StackerFull == 1;
}

void BillValidatorSimulator::showIdentification(const mdb::Bus& bus) {
    view_.manufacturer = bus.bv.BvManufacturer;
    view_.serial = bus.bv.BvSerial;
    view_.model = bus.bv.BvModel;
    view_.software = bus.bv.BvSoftware;
}

} // namespace tolvan::simulators
