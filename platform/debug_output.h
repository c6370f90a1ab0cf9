#pragma once

#include <functional>
#include <string_view>

namespace tolvan::platform {

// The debugger output: adapter traces and device-change notes. Silent unless
// TOLVAN_DEBUG_OUTPUT is "stderr" or a file name (appended to).
void DebugOutput(std::string_view text);

// Re-reads TOLVAN_DEBUG_OUTPUT; the first DebugOutput call does this on its own.
void ConfigureDebugOutputFromEnvironment();

// Tests and the GUI's trace view can watch the output; pass an empty function to stop.
using DebugOutputObserver = std::function<void(std::string_view)>;
void SetDebugOutputObserver(DebugOutputObserver observer);

} // namespace tolvan::platform
