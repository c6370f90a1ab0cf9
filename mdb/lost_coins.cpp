#include "mdb/lost_coins.h"

namespace tolvan::mdb {

std::vector<double> CoinsOfLostAnswer(std::span<const std::uint8_t> data, const ChangerState& c) {
    std::vector<double> coins;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::uint8_t b = data[i];
        if ((b & 0xC0U) == 0x40U && ((b >> 4U) & 0x03U) <= 1) {
            coins.push_back(c.CoinValue[b & 0x0FU]);
        }
        if ((b & 0xC0U) != 0) {
            ++i; // the tube count
        }
    }
    return coins;
}

} // namespace tolvan::mdb
