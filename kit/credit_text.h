#pragma once

#include <string>

namespace tolvan::simulators {

// The credit as the simulators show it: always two decimals ("0.05", "0.50", "12.30").
[[nodiscard]] std::string FormatCredit(double value);

} // namespace tolvan::simulators
