#pragma once

#include "mdb/bus.h"
#include "simulators/vending_device_state.h"
#include "simulators/vending_panel.h"

namespace tolvan::simulators {

// The bill validator in the vending machine: its start-up, its poll in its phase (every bill is
// taken from escrow), dropped after three polls without an answer, probed again after that, and
// what its events show.
class VendingBills {
public:
    // linkState is the machine's: a start that finds no Tester and a second JUST RESET change it.
    VendingBills(VendingPanel& panel, int& linkState) : panel_(panel), linkState_(linkState) {}

    // mode as VendingChanger's; the credit the validator's start-up found in the stacker (bills
    // whose events a reset threw away), taken out of the credit until every device is started.
    [[nodiscard]] double start(mdb::Bus& bus, int mode);
    // One poll in its phase; true when the validator went silent and was dropped.
    bool poll(mdb::Bus& bus);
    // A validator dropped or failed at its start-up is started again once it answers a POLL; its
    // start-up credits only the bills the stacker held unseen.
    void probe(mdb::Bus& bus);
    [[nodiscard]] bool probeDue(int pollCycle) const { return VendProbeDue(active_, dropped_, pollCycle); }
    // No device is left: an idle POLL is to be seen again before a JUST RESET counts.
    void forgetIdle() { seenIdle_ = false; }
    // Started again with the Tester, by the machine.
    void setActive(int active) { active_ = active; }
    [[nodiscard]] int active() const { return active_; }
    [[nodiscard]] bool running() const { return active_ == kDeviceRunning; }

private:
    bool event(mdb::Bus& bus, int code);
    void drop();

    VendingPanel& panel_;
    int& linkState_;
    int active_ = kDeviceAbsent;
    bool dropped_ = false; // silent while running: probed in its phase
    bool seenIdle_ = false;
    int disabledCount_ = 0;
    int missCount_ = 0;
};

} // namespace tolvan::simulators
