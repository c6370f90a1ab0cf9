#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::cctalk {

// The error event codes of header 229.
[[nodiscard]] std::string_view ErrorCodeText(int code);
// Header 248: the validator's status byte.
[[nodiscard]] std::string_view StatusText(int status);
// Header 232: the fault code of the self check.
[[nodiscard]] std::string_view SelfCheckText(int fault);
// Header 249: the value in decimal and its unit.
[[nodiscard]] std::string PollingPriorityText(int unit, int value);

// Header 230: coin i + 1 is enabled when bit i of low (coins 1-8) or of high (coins 9-16) is set.
[[nodiscard]] std::array<bool, 16> CoinsEnabled(std::uint8_t low, std::uint8_t high);
// The two inhibit bytes as the validator column shows them: "ff ff h".
[[nodiscard]] std::string InhibitHexText(std::uint8_t low, std::uint8_t high);
// Header 221: a path's override box is ticked when its bit is 0.
[[nodiscard]] std::array<bool, 8> OverrideTicked(std::uint8_t status);
// The override byte of ticked boxes (the inverse of OverrideTicked).
[[nodiscard]] std::uint8_t OverrideStatus(const std::array<bool, 8>& ticked);

// Characters of an answer (coin ids, identification), non-printing bytes shown as '.'.
[[nodiscard]] std::string AnswerCharacters(std::span<const std::uint8_t> data);
// Bytes shown as decimal numbers separated by blanks (answers shown "as text").
[[nodiscard]] std::string AnswerNumbers(std::span<const std::uint8_t> data);
// Header 242: the serial number, least significant byte first.
[[nodiscard]] long SerialNumber(std::span<const std::uint8_t> data);

// A credit in the validator column: the start of the table's coin word (four characters in English,
// five in German), the coin and the sorter path: "Coin 3 to Sorter Path 1".
[[nodiscard]] std::string CreditLine(std::string_view coinWord, int language, int coin, int path);

} // namespace tolvan::cctalk
