#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvan::platform {

// Text files are UTF-8; a file that is not valid UTF-8 is Windows-1252. Inside the program
// every string is UTF-8, and length limits count characters, not bytes.

[[nodiscard]] bool IsValidUtf8(std::string_view bytes);
// Windows-1252 to UTF-8. The five undefined codes map to the C1 controls, so it round-trips.
[[nodiscard]] std::string Cp1252ToUtf8(std::string_view bytes);
// UTF-8 to Windows-1252; characters without a code there become '?'.
[[nodiscard]] std::string Utf8ToCp1252(std::string_view text);
[[nodiscard]] std::string DecodeText(std::string_view bytes);

[[nodiscard]] std::size_t CountChars(std::string_view utf8);
// The first maxChars characters of utf8.
[[nodiscard]] std::string_view CutToChars(std::string_view utf8, std::size_t maxChars);

} // namespace tolvan::platform
