#include "platform/fake_clock.h"
#include "platform/real_clock.h"

#include <gtest/gtest.h>
#include <thread>

namespace tolvan::platform {
namespace {

using namespace std::chrono_literals;

TEST(FakeClock, SleepAdvancesVirtualTimeAcrossThreads) {
    FakeClock clock;
    const auto wallStart = clock.wallNow();
    std::thread worker([&clock] {
        for (int i = 0; i < 3; ++i) {
            clock.sleep(100ms);
        }
    });
    worker.join();
    clock.advance(50ms);
    clock.sleep(-5ms);
    EXPECT_EQ(clock.now(), 350ms);
    EXPECT_EQ(clock.slept(), 300ms);
    EXPECT_EQ(clock.wallNow() - wallStart, 350ms);
}

TEST(RealClock, IsMonotonic) {
    RealClock clock;
    const auto a = clock.now();
    clock.sleep(0ms);
    EXPECT_GE(clock.now(), a);
}

} // namespace
} // namespace tolvan::platform
