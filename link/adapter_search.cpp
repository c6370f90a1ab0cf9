#include "link/adapter_search.h"

#include "link/port.h"
#include "link/tester_checks.h"
#include "link/tester_frames.h"
#include "link/tester_transfer.h"

#include <array>
#include <string>

namespace tolvan::link {

ComPortSearch SearchComPorts(LinkContext& context, const std::function<bool()>& cancelled) {
    ComPortSearch found;
    PortClose(context);
    context.tester.TesterReadMode = 0;
    for (int n = 1; n <= 9; ++n) {
        if (cancelled && cancelled()) {
            break;
        }
        if (PortOpen(context, "COM" + std::to_string(n), kDefaultBaudRate) != 0) {
            continue;
        }
        found.anyPortOpened = true;
        const bool answered = TesterCheckAlive(context) == 0;
        PortClose(context);
        if (answered) {
            found.testerPort = n;
            break;
        }
    }
    return found;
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
