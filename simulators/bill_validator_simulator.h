#pragma once

#include "kit/battery_control.h"
#include "kit/lost_link.h"
#include "kit/simulator_log.h"
#include "kit/simulator_pictures.h"
#include "kit/simulator_texts.h"
#include "mdb/bus.h"
#include "simulators/bill_validator_simulator_view.h"

#include <string>
#include <vector>

namespace tolvan::simulators {

// What the bill validator simulator reads of the program's settings.
struct BillValidatorSimulatorSettings {
    int BatteryMode = 0;            // above 0: the battery controls
    std::vector<std::string> texts; // MainText entry n at index n
};

// The PC as vending machine controller towards a bill validator: start-up, polling every 200 ms,
// bills stacked or returned from escrow as the Yes/No choice says, the stacker count every third
// tick, the validator's commands, and recovery of a lost validator. The logs, pictures, lost link
// and battery are the simulator kit's. Every method runs on the bus thread; the window renders view().
class BillValidatorSimulator {
public:
    explicit BillValidatorSimulator(BillValidatorSimulatorSettings settings);
    BillValidatorSimulator(const BillValidatorSimulator&) = delete;
    BillValidatorSimulator& operator=(const BillValidatorSimulator&) = delete;

    // After the window exists; linkState is the session's result.
    void start(mdb::Bus& bus, int linkState);
    // One timer tick; batteryPaused when the battery mode's sleep button is checked.
    void tick(mdb::Bus& bus, bool batteryPaused = false);

    // Buttons. Those that talk to the validator do nothing unless it is running.
    void reset(mdb::Bus& bus);
    // After the bill type dialog; accepted is false when it was cancelled.
    void billType(mdb::Bus& bus, bool accepted);
    void pollButton() { showNextAck_ = true; }
    void stacker(mdb::Bus& bus);
    void status(mdb::Bus& bus);
    // After the expansion dialog; chosen is false when nothing was chosen.
    void expansion(mdb::Bus& bus, bool chosen);
    void clearWindow() { log_.clear(); }
    void clearCounter(mdb::Bus& bus);
    // Yes (true) stacks a bill in escrow, No returns it.
    void setEscrowAccept(bool accept) { view_.escrowAccept = accept; }
    void wakeUp(mdb::Bus& bus) { battery_.wakeUp(bus); }
    // The exchange when the window goes: Tester command 94 00 and the port closed.
    static void close(mdb::Bus& bus);

    [[nodiscard]] bool running() const { return link_.running(); }
    [[nodiscard]] const BillValidatorSimulatorView& view() const { return view_; }
    [[nodiscard]] std::vector<UserMessage> takeMessages() { return TakeMessages(view_); }
    [[nodiscard]] int billCounter() const { return billCounter_; }
    [[nodiscard]] int linkLostCount() const { return link_.count(); }

private:
    void normalPolling(mdb::Bus& bus);
    void pollEvent(mdb::Bus& bus, int code);
    void billLine(const mdb::Bus& bus, const std::string& what);
    void recovery(mdb::Bus& bus);
    void restart(mdb::Bus& bus);

    void showCredit(mdb::Bus& bus);
    void showBills(const mdb::Bus& bus);
    void showStacker(const mdb::Bus& bus);
    void showIdentification(const mdb::Bus& bus);

    BillValidatorSimulatorSettings settings_;
    SimulatorTexts texts_;
    BillValidatorSimulatorView view_;
    SimulatorLog log_{view_};
    SimulatorPictures pictures_;
    LostLink link_{view_, log_, pictures_};
    BatteryControl battery_;

    int billCounter_ = 0;
    int stackerTick_ = 0;
    bool showNextAck_ = false;
    bool fault_ = false;      // a fault status since the last idle poll
    bool cashboxOut_ = false; // the cash-box picture shows
    bool idleSinceRestart_ = false;
};

} // namespace tolvan::simulators
