#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tolvan::simulators {

// The dot-matrix display's own character set, by code page 1252 code: 5 dot columns × 9 dot rows,
// one byte per row, bits 4..0 the columns left to right.
inline constexpr int kGlyphColumns = 5;
inline constexpr int kGlyphRows = 9;
using LcdGlyph = std::array<std::uint8_t, kGlyphRows>;

// The glyph of a code; a code without one shows blank.
[[nodiscard]] LcdGlyph LcdGlyphOf(unsigned char code);
// The code whose glyph has exactly these dots (reading a painted display back); none if no glyph does.
[[nodiscard]] std::optional<unsigned char> LcdCodeOf(const LcdGlyph& dots);

} // namespace tolvan::simulators
