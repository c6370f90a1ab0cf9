#include "platform/interrupt_flag.h"

#include <csignal>

namespace tolvan::platform {
namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt(int /*signal*/) {
    interrupted = 1;
}

} // namespace

void InstallInterruptFlag() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr); // a closed SSH session ends the recording, not the program
    // With the session gone, writing a line must not end the program before its files are closed.
    std::signal(SIGPIPE, SIG_IGN);
}

bool InterruptRequested() {
    return interrupted != 0;
}

} // namespace tolvan::platform
