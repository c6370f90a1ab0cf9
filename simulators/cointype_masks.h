#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tolvan::simulators {

// The Cointype setting: eight two-digit decimal fields, each a 4-bit mask. Fields 0..3 enable
// coin types 15..12, 11..8, 7..4, 3..0 for acceptance, fields 4..7 the same for manual dispense.
using CointypeMasks = std::array<int, 8>;

// Each field's decimal value, read like atoi ("1F" is 1, "" is 0).
[[nodiscard]] CointypeMasks ReadCointypeMasks(std::string_view setting);
// Every mask as two digits with a leading zero ("05", "00"), 16 characters.
[[nodiscard]] std::string WriteCointypeMasks(const CointypeMasks& masks);

// Where coin type t's bit sits: the field and the bit within it.
struct MaskBit {
    std::size_t field;
    int bit;
};
[[nodiscard]] MaskBit CoinEnableBit(int coinType);
[[nodiscard]] MaskBit ManualDispenseBit(int coinType);

} // namespace tolvan::simulators
