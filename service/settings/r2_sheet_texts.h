#pragma once

#include <string_view>

namespace tolvan::service {

// A label of the r2 settings sheet in the program's language: the English text as written on the
// sheet, or its German one (the English one for a text the table does not hold).
[[nodiscard]] std::string_view R2SheetText(std::string_view english, bool german);

} // namespace tolvan::service
