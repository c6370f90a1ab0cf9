#pragma once

#include <string_view>

namespace tolvan::platform {

// The leading decimal number of text as strtod reads it in the "C" locale ("1.50" whatever the
// user's locale); 0.0 when there is none or it is not finite.
[[nodiscard]] double DecimalValue(std::string_view text);

} // namespace tolvan::platform
