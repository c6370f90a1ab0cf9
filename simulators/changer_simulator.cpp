// The changer simulator's life: start, the 200 ms tick, polling, recovery and the side channel.
#include "simulators/changer_simulator.h"

#include "kit/simulator_ticks.h"
#include "mdb/changer_commands.h"
#include "mdb/sessions.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tolvan::simulators {
namespace {

constexpr int kTubeRefreshTicks = 3;
constexpr int kSensorTicks = 15;
constexpr std::size_t kResumeAfterReset = 6;

PictureSet ChangerPictureSet() {
    return {kAnimationPictures,
            kPictureNoConnection,
            {kPictureEscrowLever, kPictureManualDispense, kPictureCoinAccepted, kPictureVend, kPictureCoinJam,
             kPictureTubeJam, kPictureTubeSensor}};
}

} // namespace

ChangerSimulator::ChangerSimulator(ChangerSimulatorSettings settings,
                                   const service::ProductionRecords* production)
    : settings_(std::move(settings)), texts_(settings_.texts), pictures_(view_, ChangerPictureSet()),
      battery_(settings_.BatteryMode), production_(view_, production) {
    for (const int p : kModelPictures) {
        view_.pictures[p] = false;
    }
}

void ChangerSimulator::start(mdb::Bus& bus, int linkState) {
    link_.start(linkState);
    bus.changer.VmcCredit = 0;
    bus.changer.PollEventCount = 0;
    bus.changer.TubeCounter.fill(0);
    view_.productionVisible = settings_.ProgramMode > 1;
    view_.batteryVisible = battery_.shown();
    if (linkState == mdb::kChangerNoAnswer) {
        AddMessage(view_, texts_(272), texts_(74), MessageIcon::Error);
    }
    log_.startWith(texts_(273));
    if (linkState == 0) {
        RecogniseModel(bus);
        log_.answer("OK ");
        ShowTubes(bus);
        ShowChangerData(bus, false);
        pictures_.showConnected();
        TickEvery200Ms(view_);
        return;
    }
    if (linkState == mdb::kChangerNoAnswer) {
        log_.answer(texts_(396));
        link_.timeOutShown(); // that is the no-answer report of this loss
        TickEvery200Ms(view_);
    }
}

void ChangerSimulator::tick(mdb::Bus& bus, bool batteryPaused) {
    if (battery_.asleep(batteryPaused)) {
        return;
    }
    if (sensorEquipped_ != 0) {
        ++sensorTickCount_;
    }
    ++tubeRefreshTick_;
    if (pendingAction_ != kNoAction) {
        runPendingAction(bus);
        pendingAction_ = kNoAction;
        TickEvery200Ms(view_);
    } else if (link_.lost()) {
        recovery(bus);
    } else {
        normalPolling(bus);
        if (pendingAction_ == kPayOutCredit) {
            return; // the escrow request ends the tick at once
        }
    }
    if (!view_.closeRequested) {
        billValidator_.tick(bus, [this, &bus] { ShowCredit(bus); });
    }
}

void ChangerSimulator::normalPolling(mdb::Bus& bus) {
    log_.trimIfFull();
    const int first = mdb::ChangerPoll(bus);
    const mdb::ChangerState& c = bus.changer;
    // The answer's events, kept apart: a restart inside the loop polls again.
    std::array<int, mdb::kPollEventCapacity> events = c.PollEvents;
    events[0] = first;
    eventTypes_ = c.PollEventTypes;
    const auto count = static_cast<std::size_t>(c.PollEventCount) + 1;
    for (std::size_t i = 0; i < count && i < events.size(); ++i) {
        if (!pollEvent(bus, events[i], i) || view_.closeRequested) {
            return;
        }
    }
    if (tubeRefreshTick_ > kTubeRefreshTicks) {
        tubeRefreshTick_ = 0;
        if (mdb::ChangerTubeStatus(bus, false) == 0) {
            ShowTubes(bus);
            ShowCredit(bus);
        }
    }
    pictures_.step();
    if (sensorTickCount_ > kSensorTicks) {
        sensorTickCount_ = 0;
        pendingAction_ = kReadSensors;
        TickAtOnce(view_);
    }
}

void ChangerSimulator::logCoinEvent(mdb::Bus& bus, int code, int coinType) {
    const std::string type = std::to_string(coinType);
    switch (code) {
    case mdb::kPollDispensedManually:
        pictures_.showEvent(kPictureManualDispense);
        ShowTubes(bus);
        log_.pair("Poll", texts_(312) + " " + type);
        sensorTickCount_ = 0;
        break;
    case mdb::kPollCoinToCashbox:
        pictures_.showEvent(kPictureCoinAccepted);
        log_.pair("Poll", texts_(314) + " " + type + " " + texts_(313));
        ShowCredit(bus);
        break;
    case mdb::kPollCoinToTube:
        pictures_.showEvent(kPictureCoinAccepted);
        ShowTubes(bus);
        log_.pair("Poll", texts_(314) + " " + type + " " + texts_(315));
        ShowCredit(bus);
        break;
    case mdb::kPollCoinRejected:
        log_.pair("Poll", texts_(314) + " " + type + " " + texts_(398));
        break;
    default:
        break;
    }
}

bool ChangerSimulator::pollEvent(mdb::Bus& bus, int code, std::size_t& index) {
    if (code >= 31 && code <= 49) {
        log_.pair("Poll", texts_(327));
        return true;
    }
    switch (code) {
    case mdb::kPollIdle:
        if (showNextAck_) {
            log_.pair("Poll", "ACK");
            showNextAck_ = false;
        }
        return true;
    case mdb::kPollDispensedManually:
    case mdb::kPollCoinToCashbox:
    case mdb::kPollCoinToTube:
    case mdb::kPollCoinRejected:
        logCoinEvent(bus, code, eventTypes_[index]);
        return true;
    case mdb::kPollEscrowRequest:
        pictures_.showEvent(kPictureEscrowLever);
        log_.pair("Poll", texts_(316));
        pendingAction_ = kPayOutCredit;
        TickAtOnce(view_);
        return false;
    case mdb::kPollPayoutBusy:
    case mdb::kPollNoCredit:
        log_.pair("Poll", texts_(code == mdb::kPollPayoutBusy ? 317 : 318));
        return true;
    case mdb::kPollTubeSensorDefect:
        log_.pair("Poll", texts_(319));
        pictures_.showEvent(kPictureTubeSensor);
        return true;
    case mdb::kPollDoubleArrival:
    case mdb::kPollAcceptorUnplugged:
        log_.pair("Poll", texts_(code == mdb::kPollDoubleArrival ? 320 : 321));
        return true;
    case mdb::kPollTubeJam:
        log_.pair("Poll", texts_(322));
        pictures_.showEvent(kPictureTubeJam);
        return true;
    case mdb::kPollRomChecksumError:
        log_.pair("Poll", texts_(278));
        return true;
    case mdb::kPollRoutingError:
    case mdb::kPollChangerBusy:
        log_.pair("Poll", texts_(code == mdb::kPollRoutingError ? 323 : 324));
        return true;
    case mdb::kPollJustReset:
        log_.pair("Poll", texts_(325));
        restartAfterReset(bus, true);
        // The answer's further events are taken up again from its seventh entry.
        if (index < kResumeAfterReset) {
            index = kResumeAfterReset - 1;
        }
        return true;
    case mdb::kPollCoinJam:
        log_.pair("Poll", texts_(326));
        pictures_.showEvent(kPictureCoinJam);
        return true;
    case mdb::kChangerPollNoAnswer:
        link_.lostWhilePolling();
        return true;
    default:
        return true;
    }
}

void ChangerSimulator::restartAfterReset(mdb::Bus& bus, bool keepCreditInTest) {
    const int r = mdb::ChangerStartup(bus);
    log_.command(texts_(281));
    if (r == 0) {
        log_.answer("OK");
        log_.endEntry();
        link_.recovered();
        bus.changer.TubeCounter.fill(0);
        ShowChangerData(bus, keepCreditInTest && settings_.ProgramMode == 3);
        ShowTubes(bus);
        RecogniseModel(bus);
        return;
    }
    if (mdb::AdapterMissing(r)) {
        log_.answer("ERROR");
        view_.closeRequested = true; // as if Exit was pressed
        StopTicks(view_);
        return;
    }
    log_.answer("ERROR");
    log_.endEntry();
}

void ChangerSimulator::recovery(mdb::Bus& bus) {
    if (!link_.testerAnswers(bus, mdb::OpenChangerSession)) {
        link_.stillLost();
        return;
    }
    const int r = mdb::ChangerPoll(bus);
    if (r == mdb::kPollIdle && bus.changer.PollRefused) {
        return; // it answers, but a reset now would drop the events it holds: polled again
    }
    if (r == mdb::kPollIdle) {
        log_.pair("Poll", "ACK");
        restartAfterReset(bus, false);
    } else if (r == mdb::kPollJustReset) {
        log_.pair("Poll", texts_(325));
        restartAfterReset(bus, true);
    } else if (r == mdb::kChangerPollNoAnswer) {
        link_.stillLost();
    }
}

void ChangerSimulator::payOutCredit(mdb::Bus& bus) {
    if (bus.changer.VmcCredit <= 0) {
        return;
    }
    int r = 0;
    if (settings_.PayoutMode > 1) {
        r = payout_.byAlternative(bus, bus.changer.VmcCredit);
        if (r == 1) {
            log_.pair("AltPayout", "NAK");
            r = 0;
        }
    } else {
        r = payout_.amount(bus, bus.changer.VmcCredit, true);
    }
    if (r == 1) {
        log_.pair("Dispense", "NAK");
    } else if (r == kEscrowPayoutNoAnswer || r == mdb::kChangerPayoutNoAnswer) {
        log_.pair("Dispense", "Time Out");
    } else if (r == kVendPayoutNoAnswer) {
        log_.pair("AltPayout", "Time Out");
    }
    ShowCredit(bus);
    const int tubes = mdb::ChangerTubeStatus(bus, false);
    if (r == 0 && tubes == 0) {
        ShowTubes(bus);
    }
}

void ChangerSimulator::runPendingAction(mdb::Bus& bus) {
    switch (pendingAction_) {
    case kPayOutCredit:
        payOutCredit(bus);
        break;
    case kReadSensors:
        if (settings_.ProgramMode != 2) {
            ReadTubeSensors(bus, changerModelCode_ == 6);
        }
        break;
    case kEmptyTubes:
    case kEmptyTubesWithSensors:
        if (emptying_.empty(bus, pendingAction_ == kEmptyTubesWithSensors)) {
            ShowCredit(bus);
        }
        break;
    default:
        break;
    }
}

void ChangerSimulator::reset(mdb::Bus& bus) {
    if (!running()) {
        return;
    }
    log_.command("Reset");
    log_.answer(AckText(mdb::ChangerReset(bus), mdb::kChangerNoAnswer));
    log_.endEntry();
}

void ChangerSimulator::coinType(mdb::Bus& bus, bool accepted) {
    if (!running() || !accepted) {
        return;
    }
    log_.command("Cointype");
    log_.answer(AckText(mdb::ChangerCoinType(bus), mdb::kChangerCoinTypeNoAnswer));
    log_.endEntry();
}

void ChangerSimulator::dispense(mdb::Bus& bus, int coinType, int count) {
    if (!running()) {
        return;
    }
    const int tube = mdb::TubeIndexOf(bus.changer, coinType);
    if (count > 0 && tube >= 0) {
        const int r = mdb::ChangerDispense(bus, count, coinType, tube);
        log_.pair("Dispense " + std::to_string(count) + " x " + texts_(314) + " " + std::to_string(coinType),
                  AckText(r, mdb::kChangerPayoutNoAnswer));
        if (r == 0) {
            pictures_.showEvent(kPictureManualDispense);
            // Until the next TUBE STATUS: change that follows asks no coin the tube lost here.
            int& left = bus.changer.TubeCount[static_cast<std::size_t>(tube)];
            left = std::max(0, left - count);
        }
    }
    ShowTubes(bus);
}

void ChangerSimulator::tubeStatus(mdb::Bus& bus) {
    if (!running()) {
        return;
    }
    log_.command(" ");
    log_.command(texts_(299));
    if (mdb::ChangerTubeStatus(bus, true) == 0) {
        ShowTubes(bus);
        hexLines(bus.changer.HexAnswer, false);
    }
}

void ChangerSimulator::status(mdb::Bus& bus) {
    if (!running()) {
        return;
    }
    if (mdb::ChangerSetup(bus) == 0) {
        const std::string& hex = bus.changer.HexAnswer;
        const bool threeLines = hex.size() > 36;
        hexLines(hex, threeLines);
        log_.command(" ");
        if (threeLines) {
            log_.command(" ");
        }
        log_.command("Status");
    }
    ShowTubes(bus);
    ShowChangerData(bus, false);
}

void ChangerSimulator::hexLines(const std::string& hex, bool threeLines) {
    constexpr std::size_t kWidth = 18;
    if (threeLines) {
        log_.answer(hex.substr(2 * kWidth));
        log_.answer(hex.substr(kWidth, kWidth));
    } else {
        log_.answer(hex.size() > kWidth ? hex.substr(kWidth) : std::string());
    }
    log_.answer(hex.substr(0, kWidth));
    log_.endEntry();
}

void ChangerSimulator::emptyTubes(int choice) {
    pendingAction_ = kNoAction;
    if (!running()) {
        return;
    }
    if (choice == 1) {
        pendingAction_ = kEmptyTubes;
    } else if (choice == 2 && sensorEquipped_ != 0) {
        pendingAction_ = kEmptyTubesWithSensors;
    }
}

void ChangerSimulator::clearWindow() {
    log_.clear();
}

void ChangerSimulator::clearCredit(mdb::Bus& bus) {
    if (!running()) {
        return;
    }
    bus.changer.VmcCredit = 0;
    ShowCredit(bus);
}

void ChangerSimulator::refreshSensors(mdb::Bus& bus) {
    ReadTubeSensors(bus, changerModelCode_ == 6);
}

void ChangerSimulator::wakeUp(mdb::Bus& bus) {
    battery_.wakeUp(bus);
}

void ChangerSimulator::productionSettingsDone() {
    production_.settingsDone();
}

void ChangerSimulator::writeProduction(mdb::Bus& bus, ProductionRecord record, bool confirmed) {
    production_.write(bus, record, confirmed, changerModelCode_);
}

void ChangerSimulator::close(mdb::Bus& bus) {
    mdb::EndSession(bus);
}

} // namespace tolvan::simulators
