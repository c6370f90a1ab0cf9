#pragma once

#include "platform/clock.h"

namespace tolvan::platform {

class RealClock final : public Clock {
public:
    [[nodiscard]] Milliseconds now() const override;
    void sleep(Milliseconds duration) override;
    [[nodiscard]] WallTime wallNow() const override;
};

} // namespace tolvan::platform
