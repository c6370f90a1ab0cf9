// The vending machine: devices, phases of the tick, the display, the credit and the products.
#include "simulators/vending_machine.h"

#include "mdb/bill_validator_commands.h"
#include "mdb/changer_commands.h"
#include "mdb/sessions.h"
#include "platform/decimal_text.h"

#include <algorithm>

namespace tolvan::simulators {
namespace {

constexpr int kChangerPhase = 4;
constexpr int kValidatorPhase = 8;
constexpr int kReaderPhase = 12;
constexpr int kPhases = 16;
constexpr double kPriceSlack = 1e-10;
constexpr double kChangeSlack = 1e-8;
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
    reader_.attach(bus);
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
        reader_.start(bus, mode);
    }
    announceDevices(mode);
}

// The devices that run now, shown (and named at the start).
void VendingMachine::announceDevices(int mode) {
    if (changer_.active() == kDeviceAbsent && bills_.active() == kDeviceAbsent &&
        reader_.active() == kDeviceAbsent) {
        linkState_ = std::max(linkState_, int{kVendOutOfOrder});
        return;
    }
    const std::array<std::pair<int, std::pair<int, int>>, 3> devices{{
        {changer_.active(), {kMsgChangerConnected, kVendChangerPicture}},
        {bills_.active(), {kMsgValidatorConnected, kVendValidatorPicture}},
        {reader_.active(), {kMsgCashlessConnected, kVendReaderPicture}},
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
        } else if (pollPhase_ == kReaderPhase && reader_.running()) {
            reader_.poll(bus);
        } else if (pollPhase_ == kReaderPhase && reader_.probeDue(pollCycle_)) {
            reader_.probe(bus);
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
    const double funds = reader_.sessionFunds();
    if (price <= funds && reader_.running() && reader_.sessionIdle()) {
        reader_.vend(price, product);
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
    const double funds = reader_.sessionFunds();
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
