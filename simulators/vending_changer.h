#pragma once

#include "mdb/bus.h"
#include "simulators/vending_device_state.h"
#include "simulators/vending_panel.h"

#include <utility>

namespace tolvan::simulators {

// The changer in the vending machine: its start-up, its poll in its phase, the probe of a changer
// that went silent or failed at its start-up, and what its events show.
class VendingChanger {
public:
    // linkState is the machine's: a start that finds no Tester and a JUST RESET change it.
    VendingChanger(VendingPanel& panel, int& linkState) : panel_(panel), linkState_(linkState) {}

    // mode 0 at start, 1 after a device answered again, 2 with the port opened again.
    void start(mdb::Bus& bus, int mode);
    // One poll in its phase; true when the changer went silent and was dropped.
    bool poll(mdb::Bus& bus);
    // A changer dropped or failed at its start-up is started again once it answers a POLL.
    void probe(mdb::Bus& bus);
    [[nodiscard]] bool probeDue(int pollCycle) const { return VendProbeDue(active_, dropped_, pollCycle); }
    void event(int code);
    // A payout ran: the next coin event's tube count may be older than it.
    void paidOut() { paidSincePoll_ = true; }
    // The lever asked for the cash back since the last call.
    [[nodiscard]] bool takeEscrowRequest() { return std::exchange(escrowRequested_, false); }
    // Started again with the Tester, by the machine.
    void setActive(int active) { active_ = active; }
    [[nodiscard]] int active() const { return active_; }
    [[nodiscard]] bool running() const { return active_ == kDeviceRunning; }

private:
    void drop();

    VendingPanel& panel_;
    int& linkState_;
    int active_ = kDeviceAbsent;
    bool dropped_ = false; // silent while running: probed in its phase
    bool paidSincePoll_ = false;
    bool escrowRequested_ = false;
};

} // namespace tolvan::simulators
