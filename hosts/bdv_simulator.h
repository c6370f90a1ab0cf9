#pragma once

#include "hosts/bdv_line.h"
#include "hosts/bdv_simulator_view.h"
#include "kit/simulator_log.h"
#include "mdb/bus.h"

#include <array>
#include <string>

namespace tolvan::hosts {

// What the BDV/Simplex V simulator reads of the program's settings.
struct BdvSimulatorSettings {
    std::string Comport = "COM1";
    std::array<std::string, 3> prices; // Price1..Price3
    int SimplexV = 0;
    int Sprache = 0; // 0 English log lines, else German
};

// The vending machine towards a changer that is the master of its BDV or Simplex V line: the
// Tester forwards the changer's command bytes one by one, each gets its answer byte back (02 81 a)
// every 10 ms tick; the changer's data blocks and audit records are shown, the price buttons hand
// prices over, vends are confirmed, silence loses the link and a long silence restarts the
// Tester. Every method runs on the bus thread; the window renders view().
class BdvSimulator {
public:
    explicit BdvSimulator(BdvSimulatorSettings settings);

    // Opens the port, starts the Tester and runs the handshake. A port or Tester failure puts its
    // message in the view and asks the window to close.
    void start(mdb::Bus& bus);
    // One 10 ms timer tick. The changer line has no battery mode: batteryPaused is not used.
    void tick(mdb::Bus& bus);
    void tick(mdb::Bus& bus, bool /*batteryPaused*/) { tick(bus); }
    // Price button n (1..3).
    void price(int n);
    // The interface buttons: the answers change at once, without a new handshake.
    void setInterface(BdvInterface interface);
    void clearAudit();
    void clearWindow() { log_.clear(); }
    // The window goes: 02 94 00 and the port closed.
    static void close(mdb::Bus& bus);

    [[nodiscard]] const BdvSimulatorView& view() const { return view_; }
    [[nodiscard]] std::vector<simulators::UserMessage> takeMessages() {
        return simulators::TakeMessages(view_);
    }
    [[nodiscard]] const BdvLine& line() const { return line_; }
    // 0 while the changer is heard, 1000 when the handshake found none, 1 after a silence.
    [[nodiscard]] int linkLost() const { return linkLost_; }

    static constexpr int kTickMs = 10;

private:
    void animate();
    void showValues();
    void showTotals();
    [[nodiscard]] bool english() const { return settings_.Sprache == 0; }

    BdvSimulatorSettings settings_;
    BdvLine line_;
    BdvSimulatorView view_;
    simulators::SimulatorLog log_{view_};
    int linkLost_ = 0;
    int silentTicks_ = 0;
    int silenceLimit_ = 4;
    bool pictureHidden_ = false;
    int vendTicks_ = 0;
    int animation_ = 0;
};

inline constexpr const char* kBdvInitError = "Initialisation error !";

} // namespace tolvan::hosts
