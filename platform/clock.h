#pragma once

#include <chrono>

namespace tolvan::platform {

using Milliseconds = std::chrono::milliseconds;
using WallTime = std::chrono::system_clock::time_point;

// Every sleep, time-out and timer cadence goes through a Clock, so tests can run virtual time.
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time since an arbitrary origin.
    [[nodiscard]] virtual Milliseconds now() const = 0;
    virtual void sleep(Milliseconds duration) = 0;
    // Calendar time for date lines and report headers.
    [[nodiscard]] virtual WallTime wallNow() const = 0;
};

} // namespace tolvan::platform
