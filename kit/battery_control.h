#pragma once

#include "mdb/bus.h"

namespace tolvan::simulators {

// The battery controls of a simulator window (battery mode above 0): while Sleep is checked no
// tick talks to the device, and Wake up sends the Tester's wake-up frame.
class BatteryControl {
public:
    explicit BatteryControl(int batteryMode) : mode_(batteryMode) {}

    [[nodiscard]] bool shown() const { return mode_ > 0; }
    [[nodiscard]] bool asleep(bool sleepChecked) const { return shown() && sleepChecked; }
    void wakeUp(mdb::Bus& bus) const;

private:
    int mode_;
};

} // namespace tolvan::simulators
