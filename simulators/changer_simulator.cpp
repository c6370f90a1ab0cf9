// The changer simulator's life: start, the 200 ms tick, polling, recovery and the side channel.
#include "simulators/changer_simulator.h"

#include "link/port.h"
#include "link/tester_checks.h"
#include "link/tester_frames.h"
#include "link/tester_transfer.h"
#include "mdb/bill_validator_commands.h"
#include "mdb/changer_commands.h"
#include "mdb/sessions.h"

#include <array>
#include <utility>

namespace tolvan::simulators {
namespace {

constexpr int kTickMs = 200;
constexpr int kAtOnceMs = 1;
constexpr int kPictureLifetime = 15;
constexpr int kTubeRefreshTicks = 3;
constexpr int kSensorTicks = 15;
constexpr int kLogPairsKept = 200;
constexpr int kBvProbeTicks = 11;
constexpr int kBvActive = 1000;
constexpr int kBvDropAfterErrors = 2;
constexpr std::size_t kResumeAfterReset = 6;

constexpr std::array<int, 7> kEventPictures{kPictureEscrowLever, kPictureManualDispense, kPictureCoinAccepted,
                                            kPictureVend,        kPictureCoinJam,        kPictureTubeJam,
                                            kPictureTubeSensor};

} // namespace

ChangerSimulator::ChangerSimulator(ChangerSimulatorSettings settings, ProductionRecords* production)
    : settings_(std::move(settings)), production_(production) {
    for (const int p : kEventPictures) {
        pictureAges_[p] = kPictureLifetime;
        view_.pictures[p] = false;
    }
    for (const int p : kAnimationPictures) {
        view_.pictures[p] = false;
    }
    for (const int p : kModelPictures) {
        view_.pictures[p] = false;
    }
    view_.pictures[kPictureNoConnection] = true;
}

const std::string& ChangerSimulator::text(int n) const {
    static const std::string empty;
    return n >= 0 && static_cast<std::size_t>(n) < settings_.texts.size()
               ? settings_.texts[static_cast<std::size_t>(n)]
               : empty;
}

void ChangerSimulator::command(const std::string& line) {
    view_.commandLog.push_front(line);
}

void ChangerSimulator::answer(const std::string& line) {
    view_.answerLog.push_front(line);
}

void ChangerSimulator::pair(const std::string& commandLine, const std::string& answerLine) {
    command(commandLine);
    answer(answerLine);
    ++logLineCount_;
}

void ChangerSimulator::show(int picture, bool shown) {
    view_.pictures[picture] = shown;
}

void ChangerSimulator::showEventPicture(int picture) {
    pictureAges_[picture] = 0;
    show(picture, true);
}

void ChangerSimulator::message(std::string textOf, std::string caption, MessageIcon icon) {
    view_.messages.push_back({std::move(textOf), std::move(caption), icon});
}

std::vector<UserMessage> ChangerSimulator::takeMessages() {
    return std::exchange(view_.messages, {});
}

void ChangerSimulator::start(mdb::Bus& bus, int linkState) {
    setLinkState(linkState);
    bus.changer.VmcCredit = 0;
    bus.changer.PollEventCount = 0;
    bus.changer.TubeCounter.fill(0);
    view_.productionVisible = settings_.ProgramMode > 1;
    view_.batteryVisible = settings_.BatteryMode > 0;
    if (linkState_ == mdb::kChangerNoAnswer) {
        message(text(272), text(74), MessageIcon::Error);
    }
    command(text(273));
    logLineCount_ = 1;
    if (linkState_ == 0) {
        RecogniseModel(bus);
        answer("OK ");
        ShowTubes(bus);
        ShowChangerData(bus, false);
        show(kAnimationPictures[0], true);
        show(kPictureNoConnection, false);
        linkLostCount_ = 0;
        view_.timerMs = kTickMs;
        return;
    }
    if (linkState_ == mdb::kChangerNoAnswer) {
        answer(text(396));
        timeOutLogged_ = true; // that is the no-answer report of this loss
        view_.timerMs = kTickMs;
    }
    linkLostCount_ = 1;
}

void ChangerSimulator::tick(mdb::Bus& bus, bool batteryPaused) {
    if (settings_.BatteryMode > 0 && batteryPaused) {
        return;
    }
    if (sensorEquipped_ != 0) {
        ++sensorTickCount_;
    }
    ++tubeRefreshTick_;
    if (pendingAction_ != kNoAction) {
        runPendingAction(bus);
        pendingAction_ = kNoAction;
        view_.timerMs = kTickMs;
    } else if (linkLostCount_ >= 1) {
        recovery(bus);
    } else {
        normalPolling(bus);
        if (pendingAction_ == kPayOutCredit) {
            return; // the escrow request ends the tick at once
        }
    }
    if (!view_.closeRequested) {
        billValidatorSideChannel(bus);
    }
}

void ChangerSimulator::normalPolling(mdb::Bus& bus) {
    if (logLineCount_ > kLogPairsKept) {
        const std::string newestCommand = view_.commandLog.empty() ? std::string() : view_.commandLog.front();
        const std::string newestAnswer = view_.answerLog.empty() ? std::string() : view_.answerLog.front();
        view_.commandLog.assign(1, newestCommand);
        view_.answerLog.assign(1, newestAnswer);
        logLineCount_ = 0;
    }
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
    switch (animationStep_) {
    case 1:
        show(kAnimationPictures[0], false);
        show(kAnimationPictures[1], true);
        break;
    case 3:
        show(kAnimationPictures[1], false);
        show(kAnimationPictures[2], true);
        break;
    case 5:
        show(kAnimationPictures[2], false);
        show(kAnimationPictures[3], true);
        break;
    case 7:
        show(kAnimationPictures[3], false);
        show(kAnimationPictures[0], false);
        break;
    case 9:
        show(kAnimationPictures[0], true);
        break;
    default:
        break;
    }
    animationStep_ = (animationStep_ + 1) % 10;
    for (auto& [picture, age] : pictureAges_) {
        if (age < kPictureLifetime) {
            ++age;
        } else {
            show(picture, false);
        }
    }
    if (sensorTickCount_ > kSensorTicks) {
        sensorTickCount_ = 0;
        pendingAction_ = kReadSensors;
        view_.timerMs = kAtOnceMs;
    }
}

void ChangerSimulator::logCoinEvent(mdb::Bus& bus, int code, int coinType) {
    const std::string type = std::to_string(coinType);
    switch (code) {
    case mdb::kPollDispensedManually:
        showEventPicture(kPictureManualDispense);
        ShowTubes(bus);
        pair("Poll", text(312) + " " + type);
        sensorTickCount_ = 0;
        break;
    case mdb::kPollCoinToCashbox:
        showEventPicture(kPictureCoinAccepted);
        pair("Poll", text(314) + " " + type + " " + text(313));
        ShowCredit(bus);
        break;
    case mdb::kPollCoinToTube:
        showEventPicture(kPictureCoinAccepted);
        ShowTubes(bus);
        pair("Poll", text(314) + " " + type + " " + text(315));
        ShowCredit(bus);
        break;
    case mdb::kPollCoinRejected:
        pair("Poll", text(314) + " " + type + " " + text(398));
        break;
    default:
        break;
    }
}

bool ChangerSimulator::pollEvent(mdb::Bus& bus, int code, std::size_t& index) {
    if (code >= 31 && code <= 49) {
        pair("Poll", text(327));
        return true;
    }
    switch (code) {
    case mdb::kPollIdle:
        if (showNextAck_) {
            pair("Poll", "ACK");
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
        showEventPicture(kPictureEscrowLever);
        pair("Poll", text(316));
        pendingAction_ = kPayOutCredit;
        view_.timerMs = kAtOnceMs;
        return false;
    case mdb::kPollPayoutBusy:
    case mdb::kPollNoCredit:
        pair("Poll", text(code == mdb::kPollPayoutBusy ? 317 : 318));
        return true;
    case mdb::kPollTubeSensorDefect:
        pair("Poll", text(319));
        showEventPicture(kPictureTubeSensor);
        return true;
    case mdb::kPollDoubleArrival:
    case mdb::kPollAcceptorUnplugged:
        pair("Poll", text(code == mdb::kPollDoubleArrival ? 320 : 321));
        return true;
    case mdb::kPollTubeJam:
        pair("Poll", text(322));
        showEventPicture(kPictureTubeJam);
        return true;
    case mdb::kPollRomChecksumError:
        pair("Poll", text(278));
        return true;
    case mdb::kPollRoutingError:
    case mdb::kPollChangerBusy:
        pair("Poll", text(code == mdb::kPollRoutingError ? 323 : 324));
        return true;
    case mdb::kPollJustReset:
        pair("Poll", text(325));
        restartAfterReset(bus, true);
        // The answer's further events are taken up again from its seventh entry.
        if (index < kResumeAfterReset) {
            index = kResumeAfterReset - 1;
        }
        return true;
    case mdb::kPollCoinJam:
        pair("Poll", text(326));
        showEventPicture(kPictureCoinJam);
        return true;
    case mdb::kChangerPollNoAnswer:
        ++linkLostCount_;
        setLinkState(1);
        pair("Poll", "Time Out");
        timeOutLogged_ = true;
        return true;
    default:
        return true;
    }
}

void ChangerSimulator::restartAfterReset(mdb::Bus& bus, bool keepCreditInTest) {
    const int r = mdb::ChangerStartup(bus);
    command(text(281));
    if (r == 0) {
        answer("OK");
        ++logLineCount_;
        timeOutLogged_ = false;
        linkLostCount_ = 0;
        setLinkState(0);
        show(kPictureNoConnection, false);
        bus.changer.TubeCounter.fill(0);
        ShowChangerData(bus, keepCreditInTest && settings_.ProgramMode == 3);
        ShowTubes(bus);
        RecogniseModel(bus);
        return;
    }
    if (mdb::AdapterMissing(r)) {
        answer("ERROR");
        view_.closeRequested = true; // as if Exit was pressed
        view_.timerMs = 0;
        return;
    }
    answer("ERROR");
    ++logLineCount_;
}

void ChangerSimulator::recovery(mdb::Bus& bus) {
    bool lost = false;
    if (link::TesterCheckRaw(bus) > 1) {
        reopenPending_ = true;
        lost = true;
    } else {
        if (reopenPending_) {
            bus.tester.TesterReadMode = 0;
            link::PortClose(bus);
            if (mdb::OpenChangerSession(bus, 1) == 0) {
                reopenPending_ = false;
            }
            bus.tester.TesterReadMode = 1;
        }
        const int r = mdb::ChangerPoll(bus);
        if (r == mdb::kPollIdle) {
            pair("Poll", "ACK");
            restartAfterReset(bus, false);
        } else if (r == mdb::kPollJustReset) {
            pair("Poll", text(325));
            restartAfterReset(bus, true);
        } else if (r == mdb::kChangerPollNoAnswer) {
            lost = true;
        }
    }
    if (!lost) {
        return;
    }
    ++linkLostCount_;
    setLinkState(1);
    // One Time Out per loss: the picture tells the rest.
    if (!view_.pictures[kPictureNoConnection] && !timeOutLogged_) {
        pair("Poll", "Time Out");
        timeOutLogged_ = true;
    }
    if (linkLostCount_ > 2) {
        for (const int p : kAnimationPictures) {
            show(p, false);
        }
        show(kPictureNoConnection, true);
        linkLostCount_ = 1;
    }
}

void ChangerSimulator::billValidatorSideChannel(mdb::Bus& bus) {
    if (bvState_ < kBvProbeTicks) {
        ++bvState_;
        return;
    }
    if (bvState_ == kBvProbeTicks) {
        bvState_ = 0;
        if (mdb::BvReset(bus) == 0) {
            // The validator's start-up must not cost the coins already credited.
            const double credit = bus.changer.VmcCredit;
            const int started = mdb::BvStartup(bus);
            bus.changer.VmcCredit = credit;
            if (started == 0) {
                bvState_ = kBvActive;
            }
        }
        return;
    }
    const int first = mdb::BvPoll(bus);
    std::array<int, mdb::kPollEventCapacity> events = bus.changer.PollEvents;
    events[0] = first;
    const auto count = static_cast<std::size_t>(bus.changer.PollEventCount) + 1;
    for (std::size_t i = 0; i < count && i < events.size(); ++i) {
        int code = events[i];
        if (i > 0 && code >= 133 && code <= 260) {
            code = mdb::BillEvent(bus, code);
        }
        if (code == 1) {
            pair("Poll", text(274) + " " + std::to_string(bus.changer.EventCoinType) + " stacked");
            ShowCredit(bus);
            bvErrorCount_ = 0;
        } else if (code == 2) {
            mdb::BvEscrow(bus, 1);
            bvErrorCount_ = 0;
        } else if (code <= 1000) {
            bvErrorCount_ = 0;
        } else if (++bvErrorCount_ > kBvDropAfterErrors) {
            bvState_ = 0;
            bvErrorCount_ = 0;
            return;
        }
    }
}

void ChangerSimulator::runPendingAction(mdb::Bus& bus) {
    switch (pendingAction_) {
    case kPayOutCredit: {
        if (bus.changer.VmcCredit <= 0) {
            break;
        }
        int r = 0;
        if (settings_.PayoutMode > 1) {
            r = PayoutByAlternative(bus, bus.changer.VmcCredit);
            if (r == 1) {
                pair("AltPayout", "NAK");
                r = 0;
            }
        } else {
            r = PayoutAmount(bus, bus.changer.VmcCredit, true);
        }
        if (r == 1) {
            pair("Dispense", "NAK");
        } else if (r == kEscrowPayoutNoAnswer || r == mdb::kChangerPayoutNoAnswer) {
            pair("Dispense", "Time Out");
        } else if (r == kVendPayoutNoAnswer) {
            pair("AltPayout", "Time Out");
        }
        ShowCredit(bus);
        const int tubes = mdb::ChangerTubeStatus(bus, false);
        if (r == 0 && tubes == 0) {
            ShowTubes(bus);
        }
        break;
    }
    case kReadSensors:
        if (settings_.ProgramMode != 2) {
            ReadTubeSensors(bus, changerModelCode_ == 6);
        }
        break;
    case kEmptyTubes:
        extraEmptyCoins_ = 0;
        EmptyTubes(bus);
        break;
    case kEmptyTubesWithSensors: {
        extraEmptyCoins_ = 0;
        bool changed = false;
        if (prepareSensorEmptying(bus, changed) != 0) {
            pair(text(328), "Time Out");
            pair(text(329), "OK");
            break;
        }
        EmptyTubes(bus);
        const bool failed = changed && restoreSensorEmptying(bus) != 0;
        pair(text(329), failed ? "ERROR" : "OK");
        break;
    }
    default:
        break;
    }
}

namespace {

std::string AckText(int r, int noAnswer) {
    if (r == 0) {
        return "ACK";
    }
    if (r == 1) {
        return "NAK";
    }
    return r == noAnswer ? "Time Out" : "ERROR";
}

} // namespace

void ChangerSimulator::reset(mdb::Bus& bus) {
    if (!running()) {
        return;
    }
    command("Reset");
    answer(AckText(mdb::ChangerReset(bus), mdb::kChangerNoAnswer));
    ++logLineCount_;
}

void ChangerSimulator::coinType(mdb::Bus& bus, bool accepted) {
    if (!running() || !accepted) {
        return;
    }
    command("Cointype");
    answer(AckText(mdb::ChangerCoinType(bus), mdb::kChangerCoinTypeNoAnswer));
    ++logLineCount_;
}

void ChangerSimulator::dispense(mdb::Bus& bus, int coinType, int count) {
    if (!running()) {
        return;
    }
    const int tube = mdb::TubeIndexOf(bus.changer, coinType);
    if (count > 0 && tube >= 0) {
        const int r = mdb::ChangerDispense(bus, count, coinType, tube);
        pair("Dispense " + std::to_string(count) + " x " + text(314) + " " + std::to_string(coinType),
             AckText(r, mdb::kChangerPayoutNoAnswer));
        if (r == 0) {
            showEventPicture(kPictureManualDispense);
        }
    }
    ShowTubes(bus);
}

void ChangerSimulator::tubeStatus(mdb::Bus& bus) {
    if (!running()) {
        return;
    }
    command(" ");
    command(text(299));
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
        command(" ");
        if (threeLines) {
            command(" ");
        }
        command("Status");
    }
    ShowTubes(bus);
    ShowChangerData(bus, false);
}

void ChangerSimulator::hexLines(const std::string& hex, bool threeLines) {
    constexpr std::size_t kWidth = 18;
    if (threeLines) {
        answer(hex.substr(2 * kWidth));
        answer(hex.substr(kWidth, kWidth));
    } else {
        answer(hex.size() > kWidth ? hex.substr(kWidth) : std::string());
    }
    answer(hex.substr(0, kWidth));
    ++logLineCount_;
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
    view_.commandLog.clear();
    view_.answerLog.clear();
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
    if (settings_.BatteryMode <= 0) {
        return;
    }
    bus.clock->sleep(platform::Milliseconds{100});
    std::array<std::uint8_t, 10> ignored{};
    link::TesterTransfer(bus, link::frames::WakeUp(), ignored);
}

void ChangerSimulator::close(mdb::Bus& bus) {
    std::array<std::uint8_t, 10> ignored{};
    link::TesterTransfer(bus, link::frames::SessionEnd(), ignored);
    link::PortClose(bus);
}

} // namespace tolvan::simulators
