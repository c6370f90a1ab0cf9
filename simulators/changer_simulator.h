#pragma once

#include "mdb/bus.h"
#include "simulators/changer_simulator_view.h"
#include "simulators/production_records.h"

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

// Payout results besides the DISPENSE codes.
inline constexpr int kEscrowPayoutNoAnswer = 3400;
inline constexpr int kVendPayoutNoAnswer = 3500;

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

// Which production record a production button writes.
enum class ProductionRecord { GoodsOut, Customer };

// The PC as vending machine controller towards a coin changer: start-up, polling every 200 ms,
// credit, change, vend, every changer command, recovery of a lost changer and a bill validator
// served on the side. Every method runs on the bus thread; the window renders view().
class ChangerSimulator {
public:
    ChangerSimulator(ChangerSimulatorSettings settings, ProductionRecords* production = nullptr);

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

    [[nodiscard]] bool running() const { return linkState_ <= 0; }
    [[nodiscard]] const ChangerSimulatorView& view() const { return view_; }
    // Hands the messages over to the window once.
    [[nodiscard]] std::vector<UserMessage> takeMessages();

    // The change routines, public for their tests. escrow picks the no-answer result code.
    int PayoutAmount(mdb::Bus& bus, double amount, bool escrow);
    int PayoutByAlternative(mdb::Bus& bus, double amount);

    [[nodiscard]] int linkState() const { return linkState_; }
    [[nodiscard]] int linkLostCount() const { return linkLostCount_; }
    [[nodiscard]] int pendingAction() const { return pendingAction_; }
    [[nodiscard]] int bvState() const { return bvState_; }
    [[nodiscard]] int extraEmptyCoins() const { return extraEmptyCoins_; }

private:
    void setLinkState(int state) {
        linkState_ = state;
        view_.running = state <= 0;
    }
    [[nodiscard]] const std::string& text(int n) const;
    void command(const std::string& line);
    void answer(const std::string& line);
    void pair(const std::string& commandLine, const std::string& answerLine);
    void hexLines(const std::string& hex, bool threeLines);
    void show(int picture, bool shown);
    void showEventPicture(int picture);
    void message(std::string textOf, std::string caption, MessageIcon icon);

    void ShowCredit(mdb::Bus& bus);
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
    void billValidatorSideChannel(mdb::Bus& bus);
    void logCoinEvent(mdb::Bus& bus, int code, int coinType);

    int dispenseAndWait(mdb::Bus& bus, int count, int coinType, int tube, int& polls, int& lastPoll);
    int altPayoutPass(mdb::Bus& bus, int units, std::array<int, mdb::kCoinTypes>& paid);
    void EmptyTubes(mdb::Bus& bus);
    int emptyOneDispense(mdb::Bus& bus, int count, int coinType, int tube, int& timeouts);
    // The preparation of sensor emptying: 1 timed out, 0 ready; changed when the setting was set.
    int prepareSensorEmptying(mdb::Bus& bus, bool& changed);
    // 0 restored, else the failed write's result.
    int restoreSensorEmptying(mdb::Bus& bus);
    void pollUntilIdle(mdb::Bus& bus, int tries);

    ChangerSimulatorSettings settings_;
    ProductionRecords* production_;
    ChangerSimulatorView view_;

    int linkState_ = 0;
    int linkLostCount_ = 0;
    int logLineCount_ = 0;
    int tubeRefreshTick_ = 0;
    int pendingAction_ = kNoAction;
    int animationStep_ = 0;
    std::map<int, int> pictureAges_;
    bool showNextAck_ = false;
    int sensorEquipped_ = 0;
    int sensorTickCount_ = 0;
    int extraEmptyCoins_ = 0;
    bool reopenPending_ = false;
    int bvState_ = 0;
    int bvErrorCount_ = 0;
    int goodsOutWrites_ = 0;
    int customerWrites_ = 0;
    int changerModelCode_ = 0;
    bool timeOutLogged_ = false;
    std::function<bool()> cancelled_ = [] { return false; };
    std::array<int, mdb::kPollEventCapacity> eventTypes_{}; // of the POLL answer being handled
};

// The question a production button asks before it writes, empty when it asks none.
[[nodiscard]] std::string ProductionQuestion(const ProductionRecords* records, ProductionRecord record,
                                             int goodsOutWrites, int customerWrites);

// 0F FF 12: security coin acceptance for the types whose bits are set. 1 unless the changer
// refused (NAK) or did not answer.
int SendSecurityCoinAcceptance(mdb::Bus& bus, std::uint8_t typesHigh, std::uint8_t typesLow);

// The credit as the simulator shows it: always two decimals ("0.05", "0.50", "12.30").
[[nodiscard]] std::string FormatCredit(double value);

} // namespace tolvan::simulators
