#pragma once

#include "mdb/changer_state.h"
#include "mdb/lost_coins.h"

#include <cstdint>
#include <vector>

namespace tolvan::test {

// The coins of lost changer answers, as the lost-answer observer hands them over (data bytes only).
inline std::vector<double> LostCoins(const std::vector<std::vector<std::uint8_t>>& lost,
                                     const mdb::ChangerState& changer) {
    std::vector<double> coins;
    for (const auto& a : lost) {
        const std::vector<double> some = mdb::CoinsOfLostAnswer(a, changer);
        coins.insert(coins.end(), some.begin(), some.end());
    }
    return coins;
}

} // namespace tolvan::test
