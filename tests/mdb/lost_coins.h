#pragma once

#include "mdb/changer_state.h"

#include <cstdint>
#include <vector>

namespace tolvan::test {

// The coins of lost changer answers: events 01yyxxxx to the cash box or a tube, each with the count
// byte after it, as the lost-answer observer hands them over (data bytes only).
inline std::vector<double> LostCoins(const std::vector<std::vector<std::uint8_t>>& lost,
                                     const mdb::ChangerState& changer) {
    std::vector<double> coins;
    for (const auto& a : lost) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            if ((a[i] & 0xC0U) == 0x40U && ((a[i] >> 4U) & 0x03U) <= 1) {
                coins.push_back(changer.CoinValue[a[i] & 0x0FU]);
            }
            if ((a[i] & 0x40U) != 0 || (a[i] & 0x80U) != 0) {
                ++i; // the tube count
            }
        }
    }
    return coins;
}

} // namespace tolvan::test
