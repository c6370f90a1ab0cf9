#pragma once

#include "kit/battery_control.h"
#include "kit/credit_text.h"
#include "kit/lost_link.h"
#include "kit/simulator_log.h"
#include "kit/simulator_pictures.h"
#include "kit/simulator_texts.h"
#include "mdb/bus.h"
#include "simulators/bill_side_channel.h"
#include "simulators/changer_payout.h"
#include "simulators/changer_simulator_view.h"
#include "simulators/production_writer.h"
#include "simulators/tube_emptying.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tolvan::simulators {

// What the simulator reads of the program's settings.
struct ChangerSimulatorSettings {
    int ProgramMode = 0;
    int PayoutMode = 0;             // the Simulator digit: above 1 pays change by alternative payout
    int BatteryMode = 0;            // above 0: the battery controls
    std::vector<std::string> texts; // MainText entry n at index n
};

// Pending actions of the next tick.
enum PendingAction : int {
    kNoAction = 0,
    kPayOutCredit = 1,
    kReadSensors = 2,
    kEmptyTubes = 3,
    kEmptyTubesWithSensors = 4,
};

// Choices of the expansion command dialog (its line + 1).
enum ExpansionChoice : int {
    kExpansionIdentification = 1,
    kExpansionDiagnostics = 2,
    kExpansionAltPayout = 3,
    kExpansionSecurity = 4,
    kExpansionEnableFeature = 5,
    kExpansionManualPayoutReport = 6,
    kExpansionManualFillReport = 7,
    kExpansionTubeStatus = 8,
};

// The PC as vending machine controller towards a coin changer: start-up, polling every 200 ms,
// credit, change, vend, every changer command, recovery of a lost changer and a bill validator
// served on the side. It keeps the changer's own rules; the logs, pictures, lost link and battery
// are the simulator kit's, and payout, emptying, the side channel and production are collaborators.
// Every method runs on the bus thread; the window renders view().
class ChangerSimulator {
public:
    explicit ChangerSimulator(ChangerSimulatorSettings settings,
                              const service::ProductionRecords* production = nullptr);
    ChangerSimulator(const ChangerSimulator&) = delete;
    ChangerSimulator& operator=(const ChangerSimulator&) = delete;

    // Long loops (emptying, payout waits) ask this between steps and end early when it says so:
    // the window is closing.
    void setCancel(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }

    // After the window exists; linkState is the session's result.
    void start(mdb::Bus& bus, int linkState);
    // One timer tick; batteryPaused when the battery mode's sleep button is checked.
    void tick(mdb::Bus& bus, bool batteryPaused = false);

    // Buttons. Those that talk to the changer do nothing unless it is running.
    void reset(mdb::Bus& bus);
    // After the coin type dialog; accepted is false when it was cancelled.
    void coinType(mdb::Bus& bus, bool accepted);
    // After the dispense dialog: count 0 dispenses nothing.
    void dispense(mdb::Bus& bus, int coinType, int count);
    void tubeStatus(mdb::Bus& bus);
    void status(mdb::Bus& bus);
    // After the expansion dialog; securityResult is the security dialog's DialogResult for choice 4.
    void expansion(mdb::Bus& bus, int choice, const std::string& value, int securityResult = 0);
    void pollButton() { showNextAck_ = true; }
    // After the tube emptying dialog: 0 cancelled, 1 empty, 2 empty with the level sensors.
    void emptyTubes(int choice);
    void clearWindow();
    void clearCredit(mdb::Bus& bus);
    // Price 1..3.
    void vend(mdb::Bus& bus, int price);
    void refreshSensors(mdb::Bus& bus);
    void wakeUp(mdb::Bus& bus);
    // Production buttons. confirmed answers the question productionQuestion() asked (if any).
    void productionSettingsDone();
    void writeProduction(mdb::Bus& bus, ProductionRecord record, bool confirmed);
    // The exchange when the window goes: Tester command 94 00 and the port closed.
    static void close(mdb::Bus& bus);

    [[nodiscard]] bool running() const { return link_.running(); }
    [[nodiscard]] const ChangerSimulatorView& view() const { return view_; }
    // Hands the messages over to the window once.
    [[nodiscard]] std::vector<UserMessage> takeMessages() { return TakeMessages(view_); }

    // The change routines, public for their tests. escrow picks the no-answer result code.
    int PayoutAmount(mdb::Bus& bus, double amount, bool escrow) {
        return payout_.amount(bus, amount, escrow);
    }
    int PayoutByAlternative(mdb::Bus& bus, double amount) { return payout_.byAlternative(bus, amount); }

    [[nodiscard]] int linkState() const { return link_.state(); }
    [[nodiscard]] int linkLostCount() const { return link_.count(); }
    [[nodiscard]] int pendingAction() const { return pendingAction_; }
    [[nodiscard]] int bvState() const { return billValidator_.state(); }
    [[nodiscard]] int extraEmptyCoins() const { return emptying_.extraCoins(); }

private:
    void hexLines(const std::string& hex, bool threeLines);

    void ShowCredit(mdb::Bus& bus);
    void identifyByExpansion(mdb::Bus& bus);
    void logManualReport(mdb::Bus& bus, bool payout);
    void logExpansionTubeStatus(mdb::Bus& bus);
    void ShowTubes(const mdb::Bus& bus);
    void ShowChangerData(mdb::Bus& bus, bool keepCredit);
    void ShowCashbox(const mdb::Bus& bus);
    void RecogniseModel(mdb::Bus& bus);
    void ReadTubeSensors(mdb::Bus& bus, bool sixColumns);
    void showSensorFlags(const mdb::Bus& bus, bool sixColumns);

    void normalPolling(mdb::Bus& bus);
    // Returns false when the tick ends at once (escrow request).
    bool pollEvent(mdb::Bus& bus, int code, std::size_t& index);
    void recovery(mdb::Bus& bus);
    void restartAfterReset(mdb::Bus& bus, bool keepCreditInTest);
    void runPendingAction(mdb::Bus& bus);
    void payOutCredit(mdb::Bus& bus);
    void logCoinEvent(mdb::Bus& bus, int code, int coinType);

    ChangerSimulatorSettings settings_;
    SimulatorTexts texts_;
    ChangerSimulatorView view_;
    std::function<bool()> cancelled_ = [] { return false; };
    // The kit.
    SimulatorLog log_{view_};
    SimulatorPictures pictures_;
    LostLink link_{view_, log_, pictures_};
    BatteryControl battery_;
    // The collaborators.
    ChangerPayout payout_{log_, texts_, cancelled_};
    TubeEmptying emptying_{log_, texts_, cancelled_};
    BillSideChannel billValidator_{log_, texts_};
    ProductionWriter production_;

    int tubeRefreshTick_ = 0;
    int pendingAction_ = kNoAction;
    bool showNextAck_ = false;
    int sensorEquipped_ = 0;
    int sensorTickCount_ = 0;
    int changerModelCode_ = 0;
    std::array<int, mdb::kPollEventCapacity> eventTypes_{}; // of the POLL answer being handled
};

// 0F FF 12: security coin acceptance for the types whose bits are set. 1 unless the changer
// refused (NAK) or did not answer.
int SendSecurityCoinAcceptance(mdb::Bus& bus, std::uint8_t typesHigh, std::uint8_t typesLow);

} // namespace tolvan::simulators
