#pragma once

#include "platform/clock.h"

#include <atomic>

namespace tolvan::platform {

// Virtual time: sleep advances it at once. Safe to share between a test and a worker thread.
class FakeClock final : public Clock {
public:
    explicit FakeClock(WallTime wallStart = WallTime{std::chrono::hours{24 * 20000}});

    [[nodiscard]] Milliseconds now() const override;
    void sleep(Milliseconds duration) override;
    [[nodiscard]] WallTime wallNow() const override;

    void advance(Milliseconds duration);
    // Total virtual time spent in sleep() since construction.
    [[nodiscard]] Milliseconds slept() const;

private:
    std::atomic<long long> nowMs_{0};
    std::atomic<long long> sleptMs_{0};
    WallTime wallStart_;
};

} // namespace tolvan::platform
