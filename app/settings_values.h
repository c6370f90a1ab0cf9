#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvan::app {

// The value of a one-digit field, or nullopt when the first character is not a digit.
[[nodiscard]] std::optional<int> DigitValue(std::string_view text);

// The leading decimal number of text as strtod reads it, independent of the locale; 0.0 when
// there is none or it is not finite.
[[nodiscard]] double DecimalValue(std::string_view text);

} // namespace tolvan::app
