#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::platform {

// Answers are dumped in capitals; monitor records and device ids are written in small letters.
enum class HexCase { Upper, Lower };

// Two digits per byte, separator between the pairs: "0A1B" or "0A 1B".
[[nodiscard]] std::string HexText(std::span<const std::uint8_t> bytes, std::string_view separator = {},
                                  HexCase letters = HexCase::Upper);

// The two digits of one byte.
[[nodiscard]] std::string HexByte(std::uint8_t b, HexCase letters = HexCase::Upper);

// Appends the two digits of one byte, for loops that build a long line.
void AppendHexByte(std::string& out, std::uint8_t b, HexCase letters = HexCase::Upper);

// The value of one hexadecimal digit of either case, -1 for any other character.
[[nodiscard]] int HexDigitValue(char c);

// Pairs of hexadecimal digits of either case, spaces anywhere ignored ("0F3C14", "0F 3C 14");
// nullopt for an odd number of digits or any other character.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ParseHex(std::string_view text);

} // namespace tolvan::platform
