#include "link/adapter_search.h"

#include "link/port.h"
#include "link/tester_checks.h"
#include "link/tester_frames.h"
#include "link/tester_transfer.h"

#include <array>
#include <string>

namespace tolvan::link {

ComPortTry TryComPort(LinkContext& context, int n) {
    context.tester.TesterReadMode = 0;
    if (PortOpen(context, "COM" + std::to_string(n), kDefaultBaudRate) != 0) {
        return ComPortTry::NoPort;
    }
    const bool answered = TesterCheckAlive(context) == 0;
    PortClose(context);
    return answered ? ComPortTry::Tester : ComPortTry::NoTester;
}

bool SearchUsbAdapter(LinkContext& context) {
    context.tester.TesterReadMode = 0;
    if (PortOpen(context, "USB1", kDefaultBaudRate) != 0) {
        return false;
    }
    // One byte more than wanted shows an answer that is too long.
    std::array<std::uint8_t, 2> answer{};
    const int got = TesterTransfer(context, frames::SessionEnd(), answer);
    PortClose(context);
    return got == 1 && (answer[0] == '.' || answer[0] == 'X');
}

} // namespace tolvan::link
