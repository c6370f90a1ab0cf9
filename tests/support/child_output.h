#pragma once

#include "platform/pipe_lines.h"

#include <string>

namespace tolvan::test {

using platform::PipeLines;

// Waits for the child to end, on the process itself rather than a timer: its exit status
// (128 + signal when killed), or -1 after the time-out.
int WaitChildExit(int pid, int timeoutMs);

} // namespace tolvan::test
