#pragma once

#include <string>
#include <string_view>

namespace tolvan::cli {

// Why line n (1 the first) of a settings or record file was refused: 'line 12
// ("#99999999999999999999"): table 35 byte 11 (...) takes a number 0..255', 'it ends before line 12
// (...)', or, for a line that holds no number (an empty field), 'line 30 is not "Version 1"'.
[[nodiscard]] std::string FileLineFault(std::string_view text, int line, const std::string& field,
                                        const std::string& expected);

} // namespace tolvan::cli
