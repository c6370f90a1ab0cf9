#pragma once

namespace tolvan::platform {

// Ctrl-C, SIGTERM and SIGHUP set a flag instead of ending the process, so a recording can close its files.
void InstallInterruptFlag();
[[nodiscard]] bool InterruptRequested();

} // namespace tolvan::platform
