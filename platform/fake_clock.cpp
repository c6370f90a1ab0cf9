#include "platform/fake_clock.h"

namespace tolvan::platform {

FakeClock::FakeClock(WallTime wallStart) : wallStart_(wallStart) {}

Milliseconds FakeClock::now() const {
    return Milliseconds{nowMs_.load()};
}

void FakeClock::sleep(Milliseconds duration) {
    if (duration.count() > 0) {
        sleptMs_ += duration.count();
        advance(duration);
    }
}

WallTime FakeClock::wallNow() const {
    return wallStart_ + std::chrono::duration_cast<WallTime::duration>(now());
}

void FakeClock::advance(Milliseconds duration) {
    nowMs_ += duration.count();
}

Milliseconds FakeClock::slept() const {
    return Milliseconds{sleptMs_.load()};
}

} // namespace tolvan::platform
