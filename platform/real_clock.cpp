#include "platform/real_clock.h"

#include <thread>

namespace tolvan::platform {

Milliseconds RealClock::now() const {
    return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void RealClock::sleep(Milliseconds duration) {
    if (duration.count() > 0) {
        std::this_thread::sleep_for(duration);
    }
}

WallTime RealClock::wallNow() const {
    return std::chrono::system_clock::now();
}

} // namespace tolvan::platform
