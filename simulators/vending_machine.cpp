// The vending machine: devices, phases of the tick, the display, the credit and the products.
#include "simulators/vending_machine.h"

#include "mdb/bill_validator_commands.h"
#include "mdb/cashless_poll_items.h"
#include "mdb/changer_commands.h"
#include "mdb/sessions.h"
#include "platform/decimal_text.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tolvan::simulators {
namespace {

constexpr int kChangerPhase = 4;
constexpr int kValidatorPhase = 8;
constexpr int kReaderPhase = 12;
constexpr int kPhases = 16;
constexpr int kReaderTries = 5;
constexpr int kReaderProbes = 2;
constexpr int kReaderPollData = 50; // poll results below carry items
constexpr double kCashSlack = 0.005;
constexpr double kPriceSlack = 1e-10;
constexpr double kChangeSlack = 1e-8;
constexpr int kReaderSessionIdle = 4;
constexpr int kReaderVend = 5;
constexpr int kReaderEnabled = 3;
constexpr int kRevalueLevel = 2;
constexpr double kMostScaledUnits = 0xFFFF;
constexpr platform::Milliseconds kBeforeClose{100};

} // namespace

VendingMachine::VendingMachine(VendingMachineSettings settings)
    : settings_(settings), battery_(settings_.BatteryMode) {
    view_.batteryVisible = battery_.shown();
    view_.darkDisplay = settings_.darkDisplay;
    view_.german = settings_.german;
}

void VendingMachine::start(mdb::Bus& bus, int linkState) {
    linkState_ = linkState;
    reader_.emplace(bus);
    bus.changer.VmcCredit = 0;
    view_.prices = {bus.settings.Price1, bus.settings.Price2, bus.settings.Price3};
    connectDevices(bus, 0);
    view_.running = true;
    view_.timerMs = kTickMs;
    view_.linkState = linkState_;
    view_.credit = bus.changer.VmcCredit;
}

// mode 0 at start, 1 after a device answered again, 2 with the port opened again.
void VendingMachine::connectDevices(mdb::Bus& bus, int mode) {
    // The validator's start-up clears the credit; the customer's cash stays after a reconnect, the
    // card funds only while the reader keeps its session.
    const double cash = bus.changer.VmcCredit - sessionFunds();
    foundInStacker_ = 0;
    startDevices(bus, mode);
    if (mode != 0) {
        bus.changer.VmcCredit = cash + sessionFunds();
    }
    bus.changer.VmcCredit += foundInStacker_;
}

void VendingMachine::startDevices(mdb::Bus& bus, int mode) {
    linkState_ = kVendAllRunning;
    changer_.start(bus, mode);
    if (linkState_ < kVendOutOfOrder) {
        // Bills stacked whose events a reset threw away: booked once all devices are started.
        foundInStacker_ = bills_.start(bus, mode);
    }
    if (linkState_ < kVendOutOfOrder) {
        startCashless(bus, mode);
    }
    announceDevices(mode);
}

void VendingMachine::startCashless(mdb::Bus& bus, int mode) {
    readerDropped_ = readerDropped_ || readerActive_ == kDeviceRunning;
    readerActive_ = kDeviceAbsent;
    if (reader_->CashlessTesterCheck() == 0) {
        mdb::SetTesterReadMode(bus, 1);
        // Later its events may carry a session's funds: they are handled, not dropped.
        if ((mode == 0 ? reader_->CashlessProbe() == 0 : readerAnswers(bus))) {
            readerActive_ = kDeviceRunning;
            readerDropped_ = false;
            if (startReader(bus) != 0 && mode == 0) {
                enqueue(kMsgCashlessError);
            }
        } else if (mode == 0) {
            enqueue(kMsgCashlessNotConnected);
        }
    }
}

// The devices that run now, shown (and named at the start).
void VendingMachine::announceDevices(int mode) {
    if (changer_.active() == kDeviceAbsent && bills_.active() == kDeviceAbsent &&
        readerActive_ == kDeviceAbsent) {
        linkState_ = std::max(linkState_, int{kVendOutOfOrder});
        return;
    }
    const std::array<std::pair<int, std::pair<int, int>>, 3> devices{{
        {changer_.active(), {kMsgChangerConnected, kVendChangerPicture}},
        {bills_.active(), {kMsgValidatorConnected, kVendValidatorPicture}},
        {readerActive_, {kMsgCashlessConnected, kVendReaderPicture}},
    }};
    for (const auto& [active, what] : devices) {
        if (active == kDeviceRunning) {
            if (mode == 0) {
                enqueue(what.first);
            }
            panel_.showDevice(what.second, true);
        }
    }
}

// The Tester came back: the port and the devices from the start.
int VendingMachine::reopenAll(mdb::Bus& bus) {
    const double credit = bus.changer.VmcCredit;
    bus.changer.VmcCredit = 0;
    const int result = reopenDevices(bus);
    bus.changer.VmcCredit += credit; // what the start-ups left is what the stacker held unseen
    return result;
}

int VendingMachine::reopenDevices(mdb::Bus& bus) {
    linkState_ = kVendAllRunning;
    int result = mdb::ReopenSession(bus, mdb::OpenChangerSession);
    if (result != 0) {
        changer_.setActive(kDeviceAbsent);
        result = mdb::ReopenSession(bus, mdb::OpenBillValidatorSession);
        bills_.setActive(result == 0 ? kDeviceRunning : kDeviceAbsent);
    } else {
        changer_.setActive(kDeviceRunning);
        bills_.setActive(mdb::BvStartup(bus) == 0 ? kDeviceRunning : kDeviceAbsent);
    }
    if (changer_.active() == kDeviceAbsent && bills_.active() == kDeviceAbsent) {
        linkState_ = kVendOutOfOrder;
        return result;
    }
    if (changer_.running()) {
        enqueue(kMsgChangerConnected);
        panel_.showDevice(kVendChangerPicture, true);
    }
    if (bills_.running()) {
        enqueue(kMsgValidatorConnected);
        panel_.showDevice(kVendValidatorPicture, true);
    }
    return result;
}

void VendingMachine::reconnect(mdb::Bus& bus) {
    if (!outOfOrderShown_) {
        enqueue(kMsgOutOfOrder);
        outOfOrderShown_ = true;
    }
    if (mdb::CheckTesterInSession(bus) != 0) {
        testerLost_ = true;
    } else if (testerLost_) {
        if (reopenAll(bus) == 0) {
            testerLost_ = false;
        }
    } else if (mdb::ChangerPoll(bus) < mdb::kFailureResults || mdb::BvPoll(bus) < mdb::kFailureResults) {
        connectDevices(bus, 1);
    }
    if (linkState_ < kVendOutOfOrder) {
        enqueue(kMsgVmcReset);
        enqueue(kMsgReady);
        outOfOrderShown_ = false;
    }
}

void VendingMachine::tick(mdb::Bus& bus, bool batteryPaused) {
    if (hasFocus_ && !focused_) {
        hasFocus_ = false;
    } else if (!hasFocus_ && focused_) {
        hasFocus_ = true;
        ++view_.panelGeneration;
        panel_.repeatLast();
    }
    // Asleep, the machine stands still: no device is polled and the display keeps its message.
    if (battery_.asleep(batteryPaused)) {
        return;
    }
    if (payoutRequested_) {
        payoutRequested_ = false;
        view_.timerMs = kTickMs;
        payCreditBack(bus);
    }
    bool polled = false;
    if (displayTick_ == 0) {
        ++view_.panelGeneration;
        showDisplay(VendingWelcomeText(settings_.german));
        if (linkState_ < kVendOutOfOrder) {
            enqueue(kMsgReady);
        }
        polled = true;
    } else if (displayTick_ == kMessageTicks) {
        if (panel_.waiting() > 0) {
            showNextMessage(bus);
        }
        displayTick_ = 1;
    }
    if (!polled && linkState_ >= kVendOutOfOrder) {
        reconnect(bus);
        polled = true;
    }
    if (!polled) {
        if (pollPhase_ == kChangerPhase && changer_.running()) {
            pollChanger(bus);
        } else if (pollPhase_ == kChangerPhase && changer_.probeDue(pollCycle_)) {
            changer_.probe(bus);
        } else if (pollPhase_ == kValidatorPhase && bills_.running()) {
            pollValidator(bus);
        } else if (pollPhase_ == kValidatorPhase && bills_.probeDue(pollCycle_)) {
            bills_.probe(bus);
        } else if (pollPhase_ == kReaderPhase && readerActive_ == kDeviceRunning) {
            pollReader(bus);
        } else if (pollPhase_ == kReaderPhase && VendProbeDue(readerActive_, readerDropped_, pollCycle_)) {
            probeReader(bus);
        }
    }
    pollPhase_ = (pollPhase_ + 1) % kPhases;
    if (pollPhase_ == 0) {
        ++pollCycle_;
    }
    ++displayTick_;
    panel_.step();
    view_.linkState = linkState_;
    view_.credit = bus.changer.VmcCredit;
}

void VendingMachine::showDisplay(std::string text) {
    view_.display = std::move(text);
}

void VendingMachine::showNextMessage(const mdb::Bus& bus) {
    const int code = panel_.nextMessage();
    showDisplay(VendingMessageText(code, settings_.german, bus.changer.VmcCredit));
}

// The last cash device gone silent puts the machine out of order.
void VendingMachine::pollChanger(mdb::Bus& bus) {
    const bool dropped = changer_.poll(bus);
    if (changer_.takeEscrowRequest()) {
        payoutRequested_ = true;
        view_.timerMs = 1; // the payout runs at once
    }
    if (dropped && bills_.active() == kDeviceAbsent) {
        bills_.forgetIdle();
        linkState_ = kVendOutOfOrder;
    }
}

void VendingMachine::pollValidator(mdb::Bus& bus) {
    if (bills_.poll(bus) && changer_.active() == kDeviceAbsent) {
        bills_.forgetIdle();
        linkState_ = kVendOutOfOrder;
    }
}

bool VendingMachine::revalueCash(mdb::Bus& bus) {
    mdb::CashlessReader& reader = *reader_;
    // A REVALUE carries 16 bits of scaled units; more cash stays cash.
    const double most = kMostScaledUnits * reader.scaleFactor / std::pow(10.0, reader.decimalPlaces);
    const double cash = std::min(bus.changer.VmcCredit - reader.sessionFunds, most);
    // A denied REVALUE is not asked again until the credit changes.
    const bool denied =
        deniedRevalueCredit_ >= 0 && std::abs(bus.changer.VmcCredit - deniedRevalueCredit_) < 1e-9;
    if (cash < kCashSlack || revaluePending_ || reader.readerState != kReaderSessionIdle || denied ||
        reader.readerLevel < kRevalueLevel) {
        return false;
    }
    revaluePending_ = true;
    const double before = reader.revalueTotal;
    const int r = reader.CashlessRevalue(cash);
    if (r != 0 && r != 2) {
        // Refused or unanswered: the reader is polled now and asked again at its next phase.
        revaluePending_ = false;
        return false;
    }
    if (r == 2) {
        revaluePending_ = false;
        if (reader.revalueTotal > before) {
            reader.sessionFunds += reader.revalueAmount; // approved in the answer itself
            reader.revalueAmount = 0;
            deniedRevalueCredit_ = -1;
        } else {
            deniedRevalueCredit_ = bus.changer.VmcCredit;
        }
    }
    return true;
}

void VendingMachine::pollReader(mdb::Bus& bus) {
    mdb::CashlessReader& reader = *reader_;
    if (vendSuccessPending_) {
        vendSuccessPending_ = !tellReader([&reader] { return reader.CashlessVendSuccess() == 0; });
    }
    if (sessionEnding_) {
        endSession(bus);
    }
    if (revalueCash(bus)) {
        return;
    }
    const int r = reader.CashlessPoll();
    if (r < 1 || r >= kReaderPollData) {
        return;
    }
    for (const mdb::CashlessPollItem& item : mdb::CashlessPollItems(reader)) {
        readerItem(bus, item.code, item.data);
    }
    // A reader that reset itself takes no card until it is started again.
    if (restartReader_) {
        restartReader_ = false;
        static_cast<void>(startReader(bus));
    }
}

void VendingMachine::probeReader(mdb::Bus& bus) {
    if (!readerAnswers(bus)) {
        return;
    }
    readerActive_ = kDeviceRunning;
    readerDropped_ = false;
    panel_.showDevice(kVendReaderPicture, true);
    enqueue(kMsgCashlessConnected);
    static_cast<void>(startReader(bus));
}

// A POLL that looks for the reader, two tries; what it reports is handled.
bool VendingMachine::readerAnswers(mdb::Bus& bus) {
    mdb::CashlessReader& reader = *reader_;
    for (int i = 0; i < kReaderProbes; ++i) {
        const int r = reader.CashlessPoll();
        if (r > 0 && r < kReaderPollData) {
            for (const mdb::CashlessPollItem& item : mdb::CashlessPollItems(reader)) {
                readerItem(bus, item.code, item.data);
            }
        }
        if (r != mdb::kCashlessPollNoAnswer) {
            return true;
        }
    }
    return false;
}

int VendingMachine::startReader(mdb::Bus& bus) {
    mdb::CashlessReader& reader = *reader_;
    restartReader_ = false;
    reader.readerState = 0;
    const int r = reader.CashlessStartup();
    if (reader.readerState > 0) {
        endCardSession(bus); // the reader took its RESET: a session it had is over
    }
    return r;
}

// A few tries at once for what the reader must hear (the card is charged at VEND SUCCESS, the
// session ends at SESSION COMPLETE); true once it did.
bool VendingMachine::tellReader(const std::function<bool()>& send) {
    for (int i = 0; i < kReaderTries; ++i) {
        if (send()) {
            return true;
        }
    }
    return false;
}

// The card keeps its funds in the credit until the reader confirmed the session's end; it is asked
// again at its next phase.
void VendingMachine::endSession(mdb::Bus& bus) {
    mdb::CashlessReader& reader = *reader_;
    if (tellReader([&reader] {
            const int r = reader.CashlessSessionComplete();
            return r == 0 || r == 2;
        })) {
        endCardSession(bus);
    }
}

// The card part of the credit leaves with the card; a card vend or a revalue under way ends with
// the session.
void VendingMachine::endCardSession(mdb::Bus& bus) {
    mdb::CashlessReader& reader = *reader_;
    double& credit = bus.changer.VmcCredit;
    if (reader.sessionFunds != 0) {
        credit -= reader.sessionFunds;
        if (credit < kCashSlack) {
            credit = 0;
        }
        panel_.queueCredit();
    }
    reader.sessionFunds = 0;
    reader.revalueAmount = 0;
    revaluePending_ = false;
    vendBusy_ = false;
    sessionEnding_ = false;
    vendSuccessPending_ = false;
    panel_.showDevice(kVendCardPicture, false);
}

void VendingMachine::readerItem(mdb::Bus& bus, int code, const std::vector<std::uint8_t>& data) {
    mdb::CashlessReader& reader = *reader_;
    double& credit = bus.changer.VmcCredit;
    switch (code) {
    case mdb::kCashlessJustReset:
        endCardSession(bus);
        reader.readerState = 1;
        restartReader_ = true;
        break;
    case mdb::kCashlessConfigData:
        mdb::ApplyReaderConfig(reader, {code, data});
        break;
    case mdb::kCashlessBeginSession: {
        reader.readerState = kReaderSessionIdle;
        reader.sessionFunds = mdb::CashlessItemAmount(reader, {code, data});
        credit += reader.sessionFunds;
        panel_.announceCredit();
        panel_.showDevice(kVendCardPicture, true);
        // Cash inserted before the card goes onto it with the session, not a poll later.
        static_cast<void>(revalueCash(bus));
        vendBusy_ = false;
        break;
    }
    case mdb::kCashlessSessionCancelRequest:
        reader.readerState = kReaderEnabled;
        vendBusy_ = false;
        sessionEnding_ = true;
        endSession(bus);
        panel_.announceCredit();
        break;
    case mdb::kCashlessVendApproved: {
        if (reader.readerState != kReaderVend) {
            // No vend waits for it (the session ended first): the reader keeps the funds.
            static_cast<void>(reader.CashlessVendFailure());
            break;
        }
        const double amount = mdb::CashlessItemAmount(reader, {code, data});
        credit -= amount;
        reader.sessionFunds -= amount;
        vendSuccessPending_ = !tellReader([&reader] { return reader.CashlessVendSuccess() == 0; });
        reader.readerState = kReaderSessionIdle;
        productVended(selectedProduct_);
        panel_.announceCredit();
        vendBusy_ = false;
        break;
    }
    case mdb::kCashlessVendDenied:
        enqueue(kMsgCashlessVendDenied);
        if (reader.readerState == kReaderVend) {
            reader.readerState = kReaderSessionIdle;
        }
        vendBusy_ = false;
        break;
    case mdb::kCashlessRevalueApproved:
        reader.sessionFunds += reader.revalueAmount;
        reader.revalueAmount = 0;
        revaluePending_ = false;
        break;
    case mdb::kCashlessRevalueDenied:
        revaluePending_ = false;
        deniedRevalueCredit_ = credit;
        break;
    case mdb::kCashlessTimeDateRequest:
        static_cast<void>(reader.CashlessWriteTimeDate());
        break;
    default:
        break;
    }
}

void VendingMachine::selectProduct(mdb::Bus& bus, int product) {
    if (vendBusy_ || product < 1 || product > 3 || !view_.running) {
        return;
    }
    selectedProduct_ = product;
    const std::string& text =
        product == 1 ? bus.settings.Price1 : (product == 2 ? bus.settings.Price2 : bus.settings.Price3);
    const double price = platform::DecimalValue(text);
    double& credit = bus.changer.VmcCredit;
    if (credit + kPriceSlack < price) {
        return;
    }
    vendBusy_ = true;
    const double funds = reader_ ? reader_->sessionFunds : 0.0;
    if (price <= funds && readerActive_ == kDeviceRunning && reader_->readerState == kReaderSessionIdle) {
        cashlessVend(price, product);
        return;
    }
    if (price > credit - funds) {
        vendBusy_ = false;
        return;
    }
    // The change is the cash part's: the card funds stay on the card.
    const double change = std::max(credit - funds - price, 0.0);
    const double before = credit;
    credit = funds + change;
    if (changer_.running()) {
        int r = 0;
        if (settings_.PayoutMode > 1 && change < kChangeSlack) {
            credit = funds;
        } else {
            r = payOut(bus, change, false);
        }
        if (r > 0) {
            // Nothing vended: the price stays in the credit, the coins already paid are gone.
            credit = before - (funds + change - credit);
            enqueue(kMsgChangerError);
        } else {
            productVended(product);
            cashSales_ += price;
            panel_.announceCredit();
            if (coinsDispensed_) {
                panel_.showPicture(kVendChangePicture);
            }
        }
        if (mdb::ChangerTubeStatus(bus, false) > 0) {
            enqueue(kMsgChangerError);
        }
    } else {
        productVended(product);
        cashSales_ += price;
        panel_.announceCredit();
    }
    vendBusy_ = false;
}

void VendingMachine::cashlessVend(double price, int product) {
    // A reader without a scale factor gets no request: the vend is dropped, the credit kept.
    if (reader_->CashlessVendRequest(price, product) == 0) {
        reader_->readerState = kReaderVend;
    } else {
        vendBusy_ = false;
    }
}

int VendingMachine::payOut(mdb::Bus& bus, double amount, bool escrow) {
    const double before = bus.changer.VmcCredit;
    int r = 0;
    if (settings_.PayoutMode > 1) {
        r = payout_.byAlternative(bus, amount);
    } else {
        r = payout_.amount(bus, amount, escrow);
    }
    coinsDispensed_ = bus.changer.VmcCredit < before - 1e-9;
    changer_.paidOut();
    payoutView_.commandLog.clear();
    payoutView_.answerLog.clear();
    if (payout_.takeReset()) {
        changer_.event(mdb::kPollJustReset); // swallowed by a busy poll: the changer needs its start-up
    }
    return r;
}

// The escrow lever: the cash goes back, the card funds stay on the card.
void VendingMachine::payCreditBack(mdb::Bus& bus) {
    if (mdb::ChangerTubeStatus(bus, false) > 0) {
        enqueue(kMsgChangerError);
    }
    const double funds = reader_ ? reader_->sessionFunds : 0.0;
    const int r = payOut(bus, bus.changer.VmcCredit - funds, true);
    if (r > 0) {
        enqueue(kMsgChangerError);
    } else {
        if (coinsDispensed_) {
            panel_.showPicture(kVendChangePicture);
        }
        panel_.announceCredit();
    }
    if (mdb::ChangerTubeStatus(bus, false) > 0) {
        enqueue(kMsgChangerError);
    }
}

void VendingMachine::close(mdb::Bus& bus) {
    bus.clock().sleep(kBeforeClose);
    mdb::EndSession(bus);
}

} // namespace tolvan::simulators
