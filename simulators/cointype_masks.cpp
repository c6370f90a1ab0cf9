#include "simulators/cointype_masks.h"

#include <cstdio>

namespace tolvan::simulators {

CointypeMasks ReadCointypeMasks(std::string_view setting) {
    CointypeMasks masks{};
    for (std::size_t f = 0; f < masks.size(); ++f) {
        int value = 0;
        for (std::size_t i = 2 * f; i < 2 * f + 2 && i < setting.size(); ++i) {
            const char c = setting[i];
            if (c < '0' || c > '9') {
                break;
            }
            value = value * 10 + (c - '0');
        }
        masks[f] = value;
    }
    return masks;
}

std::string WriteCointypeMasks(const CointypeMasks& masks) {
    std::string text;
    for (const int mask : masks) {
        std::array<char, 8> field{};
        std::snprintf(field.data(), field.size(), "%02d", mask % 100);
        text += field.data();
    }
    return text;
}

MaskBit CoinEnableBit(int coinType) {
    return {static_cast<std::size_t>(3 - (coinType & 0x0F) / 4), coinType % 4};
}

MaskBit ManualDispenseBit(int coinType) {
    return {static_cast<std::size_t>(7 - (coinType & 0x0F) / 4), coinType % 4};
}

} // namespace tolvan::simulators
