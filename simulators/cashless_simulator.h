#pragma once

#include "kit/poll_misses.h"
#include "kit/simulator_log.h"
#include "kit/simulator_pictures.h"
#include "kit/simulator_texts.h"
#include "mdb/bus.h"
#include "mdb/cashless_poll_items.h"
#include "mdb/cashless_reader.h"
#include "simulators/age_check.h"
#include "simulators/cashless_simulator_view.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvan::simulators {

// What the cashless simulator reads of the program's settings.
struct CashlessSimulatorSettings {
    int ProgramMode = 0;            // above 0: the test buttons and the diagnostic hex lines
    std::vector<std::string> texts; // MainText entry n at index n
};

// Choices of the command dialog, its line + 1.
enum VendChoice : int { kVendRequest = 1, kVendCancel = 2, kVendSuccess = 3, kVendFailure = 4 };
enum ReaderChoice : int { kReaderDisable = 1, kReaderEnable = 2, kReaderCancel = 3 };
enum ExpansionCommandChoice : int { kRequestId = 1, kWriteTimeDate = 2 };
enum RevalueChoice : int { kRevalueRequest = 1, kRevalueLimitRequest = 2 };
// The test buttons.
enum CashlessTestCommand : int { kDravoAge0 = 2200, kDravs = 2201, kDravoAge16 = 2202, kDravoManual = 2203 };

// The reader states as the window tracks them.
enum CashlessReaderState : int {
    kStateUnknown = 0,
    kStateInactive = 1,
    kStateDisabled = 2,
    kStateEnabled = 3,
    kStateSessionIdle = 4,
    kStateVend = 5,
    kStateRevalue = 6,
    kStateNegativeVend = 7,
};

[[nodiscard]] const char* CashlessStateText(int state);

// The PC as vending machine controller towards a cashless reader: it opens the adapter itself,
// starts the reader, polls it every 200 ms and logs every item of its answers, keeps the session
// funds the reader grants and offers the reader's commands as buttons. The logs and pictures are
// the simulator kit's; the age check is a collaborator. Every method runs on the bus thread; the
// window renders view().
class CashlessSimulator {
public:
    explicit CashlessSimulator(CashlessSimulatorSettings settings);
    CashlessSimulator(const CashlessSimulator&) = delete;
    CashlessSimulator& operator=(const CashlessSimulator&) = delete;

    // After the window exists: the port, the Tester and the reader. A port or Tester that fails
    // closes the window after its message.
    void start(mdb::Bus& bus);
    // One timer tick.
    void tick(mdb::Bus& bus, bool batteryPaused = false);

    // Buttons; a choice of 0 (nothing chosen in the command dialog) does nothing.
    void reset(mdb::Bus& bus);
    void setup(mdb::Bus& bus);
    void sessionComplete(mdb::Bus& bus);
    // amount: the typed amount in currency units for Vend Request.
    void vendCommand(mdb::Bus& bus, int choice, double amount = 0.0);
    void readerCommand(mdb::Bus& bus, int choice);
    // timeDate: the ten bytes of the time/date dialog, absent when it was cancelled.
    void expansionCommand(mdb::Bus& bus, int choice,
                          const std::optional<std::array<std::uint8_t, 10>>& timeDate = std::nullopt);
    void pollButton() { showNextAck_ = true; }
    // amount: the typed amount in currency units for Revalue Request.
    void revalue(mdb::Bus& bus, int choice, double amount = 0.0);
    // price 1..3; vendFailureBox answers an approval with VEND FAILURE instead of VEND SUCCESS.
    void negativeVend(mdb::Bus& bus, int price, bool vendFailureBox);
    // Price 1..3.
    void price(mdb::Bus& bus, int price);
    void clearWindow() { log_.clear(); }
    void clearCredit();
    void setAgeCheckBox(bool checked) { age_.setBox(checked); }
    void testCommand(mdb::Bus& bus, int button);
    // The exchange when the window goes: Tester command 94 00 and the port closed.
    static void close(mdb::Bus& bus);

    [[nodiscard]] const CashlessSimulatorView& view() const { return view_; }
    [[nodiscard]] std::vector<UserMessage> takeMessages() { return TakeMessages(view_); }
    [[nodiscard]] double sessionFunds() const { return reader_ ? reader_->sessionFunds : 0.0; }
    [[nodiscard]] int readerState() const { return reader_ ? reader_->readerState : 0; }
    [[nodiscard]] int ageResult() const { return age_.result(); }

private:
    void restart(mdb::Bus& bus);
    // The vend in progress is over: back to the idle session.
    void endVend();
    // 1 when the answer held a JUST RESET.
    int decodePoll(mdb::Bus& bus);
    void pollItem(mdb::Bus& bus, const mdb::CashlessPollItem& item, int& result);
    void configItem(const mdb::CashlessPollItem& item);
    void displayRequest(const mdb::CashlessPollItem& item);
    void vendApproved(long amount);
    void peripheralId(const mdb::CashlessPollItem& item);
    void diagnosticsResponse(const mdb::CashlessPollItem& item);
    void lostPollCheck(mdb::Bus& bus);
    void showFunds();
    void showConfiguration();
    void showIdentification();
    [[nodiscard]] double currency(long units) const;
    [[nodiscard]] bool levelBelow2();
    [[nodiscard]] static std::string priceText(const mdb::Bus& bus, int price);
    // The typed or set amount in scaled units; -1 (and "ERROR" after command) when it cannot be sent.
    long unitsFor(double amount, const std::string& command);

    CashlessSimulatorSettings settings_;
    SimulatorTexts texts_;
    CashlessSimulatorView view_;
    std::optional<mdb::CashlessReader> reader_;
    // The kit.
    SimulatorLog log_{view_};
    SimulatorPictures pictures_;
    // The collaborator.
    AgeCheck age_{view_, log_, texts_};

    PollMisses misses_{log_, pictures_};
    bool showNextAck_ = false;
    bool restartRequested_ = false;
    int lostSeen_ = 0; // the bus's lost answers as the last tick or start-up left them
    bool autoVendSuccess_ = false;
    long requestAmount_ = 0; // scaled units
};

} // namespace tolvan::simulators
