#include "simulators/battery_control.h"

#include "link/tester_frames.h"
#include "link/tester_transfer.h"

#include <array>

namespace tolvan::simulators {

void BatteryControl::wakeUp(mdb::Bus& bus) const {
    if (!shown()) {
        return;
    }
    bus.clock->sleep(platform::Milliseconds{100});
    std::array<std::uint8_t, 10> ignored{};
    link::TesterTransfer(bus, link::frames::WakeUp(), ignored);
}

} // namespace tolvan::simulators
