#pragma once

#include "link/link_context.h"

#include <functional>

namespace tolvan::link {

// Where the serial search found something: whether any of COM1..COM9 could be opened, and the
// first port on which the Tester answered (0: none).
struct ComPortSearch {
    bool anyPortOpened = false;
    int testerPort = 0;
};

// Tries COM1..COM9 at 38400 baud with the presence check in raw mode, closing each port after
// its try; stops at the first port that answers. cancelled is asked before each port.
[[nodiscard]] ComPortSearch SearchComPorts(LinkContext& context, const std::function<bool()>& cancelled = {});

// Opens USB1 and asks 94 00 in raw mode: true when exactly one byte "." or "X" came back.
[[nodiscard]] bool SearchUsbAdapter(LinkContext& context);

} // namespace tolvan::link
