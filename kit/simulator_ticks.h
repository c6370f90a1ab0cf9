#pragma once

#include "kit/simulator_view.h"

namespace tolvan::simulators {

// The tick scheme of every simulator: the window runs one tick at a time, the next one
// view.timerMs after the last ended. A simulator polls every 200 ms, asks for the next tick at
// once when it has work pending, and stops ticking when it has nothing left to do.
inline constexpr int kSimulatorTickMs = 200;
inline constexpr int kTickAtOnceMs = 1;

inline void TickEvery200Ms(SimulatorView& view) {
    view.timerMs = kSimulatorTickMs;
}
inline void TickAtOnce(SimulatorView& view) {
    view.timerMs = kTickAtOnceMs;
}
inline void StopTicks(SimulatorView& view) {
    view.timerMs = 0;
}

} // namespace tolvan::simulators
