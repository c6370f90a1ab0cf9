#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tolvan::cctalk {

// The sorter paths of coins 1..16 as the ccTalk simulator's Save last read them, four bytes per
// coin; a validator with one path per coin fills the first and leaves the others 0. The program
// keeps one table for its whole run.
struct SorterPathTable {
    std::array<std::array<std::uint8_t, 4>, 16> paths{};
};

// Coin 1..16's entry from the data of its Request Sorter Paths answer; empty data (no answer)
// clears it, so the table never mixes an earlier read with this one.
inline void StoreSorterPaths(SorterPathTable& table, int coin, std::span<const std::uint8_t> data) {
    if (coin < 1 || coin > 16) {
        return;
    }
    auto& entry = table.paths[static_cast<std::size_t>(coin - 1)];
    entry = {};
    for (std::size_t i = 0; i < data.size() && i < entry.size(); ++i) {
        entry[i] = data[i];
    }
}

} // namespace tolvan::cctalk
