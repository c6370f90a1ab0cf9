#pragma once

#include <array>

namespace tolvan::simulators {

// The vending machine's ring of 11 display messages. When more are added than it holds, the
// oldest is overwritten and the count stays at 11, so the reader never laps the writer.
class DisplayQueue {
public:
    static constexpr int kSize = 11;

    void clear() { *this = DisplayQueue{}; }
    void add(int code);
    // The oldest message waiting, taken off the ring; 0 when none waits.
    int next();
    // Steps back over the last message shown, so that it is shown again.
    void repeatLast();
    [[nodiscard]] int count() const { return count_; }

private:
    std::array<int, kSize> codes_{};
    int write_ = 0;
    int read_ = 0;
    int count_ = 0;
};

} // namespace tolvan::simulators
