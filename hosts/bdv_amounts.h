#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvan::hosts {

// An amount in the changer's unit as the BDV/Simplex V simulator shows it: at least five digits,
// a "." with (decimal position - 1) digits after it when the position is 2..6, leading zeros
// dropped but for one before the "."; a negative amount as " - " and its absolute value.
[[nodiscard]] std::string BdvAmountText(long long amount, int decimalPosition);

// A price text ("1.50") as the changer's five digits d0..d4 (d0 the lowest) for its decimal
// position; nullopt when the text is empty or its "." is first or beyond the fourth character.
// Missing leading digits count 0.
[[nodiscard]] std::optional<std::array<int, 5>> BdvPriceDigits(const std::string& text, int decimalPosition);

// Whether the changer's five digits hold every digit of the price text: "1234" at decimal position
// 3 (hundredths) would lose its thousands, "1.50" at position 1 (whole units) its fifty.
[[nodiscard]] bool BdvPriceCarried(const std::string& text, int decimalPosition);

// The six BDV price bytes of price button n: the digits packed, n and the two halves of the check
// byte that makes the first four add up to a multiple of 256.
[[nodiscard]] std::vector<std::uint8_t> BdvPriceBytes(const std::array<int, 5>& digits, int n);

// The Simplex V price byte: the price in the changer's unit divided by its base value (> 0);
// nullopt when that is more than one byte holds.
[[nodiscard]] std::optional<std::uint8_t> SimplexVPriceByte(const std::array<int, 5>& digits, int baseValue);

} // namespace tolvan::hosts
