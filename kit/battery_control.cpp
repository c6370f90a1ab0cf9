#include "kit/battery_control.h"

#include "mdb/sessions.h"

namespace tolvan::simulators {

void BatteryControl::wakeUp(mdb::Bus& bus) const {
    if (!shown()) {
        return;
    }
    mdb::WakeUpDevice(bus);
}

} // namespace tolvan::simulators
