#pragma once

#include "link/link_context.h"

namespace tolvan::link {

inline constexpr int kSearchedComPorts = 9;

// What one COM port gave.
enum class ComPortTry { NoPort, NoTester, Tester };

// Opens COMn at 38400 baud, asks the presence check in raw mode and closes the port again.
[[nodiscard]] ComPortTry TryComPort(LinkContext& context, int n);

// Opens USB1 and asks 94 00 in raw mode: true when exactly one byte "." or "X" came back.
[[nodiscard]] bool SearchUsbAdapter(LinkContext& context);

} // namespace tolvan::link
