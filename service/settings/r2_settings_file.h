#pragma once

#include "service/settings/r2_settings_form.h"

#include <string>
#include <string_view>

namespace tolvan::service {

// The r2 settings file: "[R2]", then the bytes the sheet writes back, one line each with its line
// end: "t50.0=" .. "t50.42=" (table 50) and "t51.0=" .. "t51.21=" (table 51), decimal values.
[[nodiscard]] std::string WriteR2SettingsFile(const R2Record& a, const R2Record& b);
// 0 with the bytes in the records (the bytes beyond them stay as read); 102 (not an r2 file) or
// 101 (a line missing or wrong, its number in wrongLine, 1 the header) with the records as they
// were.
[[nodiscard]] int ReadR2SettingsFile(std::string_view text, R2Record& a, R2Record& b,
                                     int* wrongLine = nullptr);

} // namespace tolvan::service
