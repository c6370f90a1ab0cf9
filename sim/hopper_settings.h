#pragma once

#include <vector>

namespace tolvan::sim {

// An MDB coin hopper at 58 that drops its coins, one per payout, into the changer's coin inlet.
struct HopperSettings {
    // The changer's coin types of the coins it holds, in the order they drop: by default twelve
    // tube coins, enough for an end test.
    std::vector<int> coins{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4};
};

} // namespace tolvan::sim
