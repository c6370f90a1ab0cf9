#pragma once

#include <functional>
#include <string_view>

namespace tolvan::platform {

// Runs a program's main body. An exception that escapes it ends the program with one line
// "PROGRAM: what happened" on stderr and exit code 1 instead of an abort.
[[nodiscard]] int RunGuarded(std::string_view program, const std::function<int()>& body);

} // namespace tolvan::platform
