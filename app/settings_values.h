#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvan::app {

// The value of a one-digit field, or nullopt when the first character is not a digit.
[[nodiscard]] std::optional<int> DigitValue(std::string_view text);

} // namespace tolvan::app
