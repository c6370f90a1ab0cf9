#pragma once

#include "kit/battery_control.h"
#include "kit/simulator_log.h"
#include "kit/simulator_texts.h"
#include "mdb/bus.h"
#include "simulators/changer_payout.h"
#include "simulators/vending_bills.h"
#include "simulators/vending_changer.h"
#include "simulators/vending_device_state.h"
#include "simulators/vending_machine_view.h"
#include "simulators/vending_messages.h"
#include "simulators/vending_panel.h"
#include "simulators/vending_reader.h"

#include <functional>
#include <vector>

namespace tolvan::simulators {

// What the vending machine reads of the program's settings.
struct VendingMachineSettings {
    int PayoutMode = 0;       // above 1: change by alternative payout
    bool darkDisplay = false; // the Simulator setting's bit 0
    bool german = false;      // the language flag
    int BatteryMode = 0;      // above 0: the battery controls
};

// A small vending machine with three products on the MDB bus: a changer, a bill validator and a
// cashless reader, each polled in its phase of a 25 ms tick when it answered at start. Credit
// from coins, bills and card funds buys a product; change is paid highest coin first; the escrow
// lever pays the cash back; a two-line display reports everything. Change by DISPENSE or
// ALTERNATIVE PAYOUT is the changer simulator's ChangerPayout. Each device's start, poll and events
// are VendingChanger's, VendingBills' and VendingReader's (with the card session), the display
// queue and the pictures VendingPanel's; the machine keeps the credit, the products, the payouts
// and the display. Every method runs on the bus thread; the window renders view().
class VendingMachine {
public:
    static constexpr int kTickMs = 25;
    // Ticks each display message stays before the next waiting one.
    static constexpr int kMessageTicks = 25;

    explicit VendingMachine(VendingMachineSettings settings);
    VendingMachine(const VendingMachine&) = delete;
    VendingMachine& operator=(const VendingMachine&) = delete;

    // Long payouts ask this between steps and end early when the window is closing.
    void setCancel(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }

    // After the window exists; linkState is the session's result.
    void start(mdb::Bus& bus, int linkState);
    // One timer tick; batteryPaused when the battery mode's sleep button is checked.
    void tick(mdb::Bus& bus, bool batteryPaused = false);
    // The battery mode's Wake up: the Tester's wake-up frame.
    void wakeUp(mdb::Bus& bus) const { battery_.wakeUp(bus); }
    // Whether the window has the keyboard focus; a regained focus draws the display anew at the
    // next tick with the last message.
    void setFocused(bool focused) { focused_ = focused; }
    // A product button, 1..3.
    void selectProduct(mdb::Bus& bus, int product);
    // The exchange when the window goes: 100 ms, Tester command 94 00 and the port closed.
    static void close(mdb::Bus& bus);

    [[nodiscard]] const VendingMachineView& view() const { return view_; }
    [[nodiscard]] std::vector<UserMessage> takeMessages() { return TakeMessages(view_); }
    [[nodiscard]] int linkState() const { return linkState_; }
    [[nodiscard]] int changerActive() const { return changer_.active(); }
    [[nodiscard]] int validatorActive() const { return bills_.active(); }
    [[nodiscard]] int readerActive() const { return reader_.active(); }
    [[nodiscard]] double sessionFunds() const { return reader_.sessionFunds(); }
    [[nodiscard]] bool vendBusy() const { return vendBusy_; }
    // Products handed out since the start.
    [[nodiscard]] int productsVended() const { return productsVended_ + reader_.productsVended(); }
    // What the products sold for cash cost, in currency units.
    [[nodiscard]] double cashSales() const { return cashSales_; }

private:
    void connectDevices(mdb::Bus& bus, int mode);
    void startDevices(mdb::Bus& bus, int mode);
    void announceDevices(int mode);
    int reopenAll(mdb::Bus& bus);
    int reopenDevices(mdb::Bus& bus);
    void reconnect(mdb::Bus& bus);
    void pollChanger(mdb::Bus& bus);
    void pollValidator(mdb::Bus& bus);

    void payCreditBack(mdb::Bus& bus);
    // Change or cash by DISPENSE (escrow: the card funds stay) or ALTERNATIVE PAYOUT.
    int payOut(mdb::Bus& bus, double amount, bool escrow);
    void showNextMessage(const mdb::Bus& bus);
    void productVended(int product) {
        ++productsVended_;
        panel_.productVended(product);
    }
    void showDisplay(std::string text);
    void enqueue(int code) { panel_.enqueue(code); }

    VendingMachineSettings settings_;
    BatteryControl battery_;
    VendingMachineView view_;
    std::function<bool()> cancelled_ = [] { return false; };
    // ChangerPayout's lines go to a log nobody shows: the machine has no log.
    SimulatorView payoutView_;
    SimulatorLog payoutLog_{payoutView_};
    SimulatorTexts noTexts_;
    ChangerPayout payout_{payoutLog_, noTexts_, cancelled_, {200, 200, true}};
    VendingPanel panel_{view_};

    int linkState_ = 0;
    VendingChanger changer_{panel_, linkState_};
    VendingBills bills_{panel_, linkState_};
    bool vendBusy_ = false;
    int selectedProduct_ = 1;
    VendingReader reader_{panel_, vendBusy_, selectedProduct_};
    int pollPhase_ = 0;
    int pollCycle_ = 0; // poll cycles since the start
    int displayTick_ = 0;
    bool payoutRequested_ = false;
    bool coinsDispensed_ = false;
    bool outOfOrderShown_ = false;
    bool testerLost_ = false;
    bool hasFocus_ = true;
    bool focused_ = true;
    int productsVended_ = 0;
    double cashSales_ = 0;
    double foundInStacker_ = 0; // credited by the last start-up of the validator
};

} // namespace tolvan::simulators
