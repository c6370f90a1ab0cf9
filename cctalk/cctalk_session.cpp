#include "cctalk/cctalk_session.h"

#include "cctalk/cctalk_transfer.h"
#include "link/port.h"
#include "link/tester_frames.h"
#include "link/tester_transfer.h"

#include <array>

namespace tolvan::cctalk {

int OpenCcTalkSession(link::LinkContext& context, const std::string& portName, EchoState& echo) {
    link::PortClose(context);
    const int opened = link::PortOpen(context, portName, link::kDefaultBaudRate);
    if (opened != 0) {
        return opened;
    }
    context.tester.TesterReadMode = 0;
    std::array<std::uint8_t, 10> answer{};
    if (link::TesterTransfer(context, link::frames::SessionStart(), answer) != 1 || answer[0] != '.') {
        return kTesterNotReady;
    }
    echo.fixedEchoLength = 0;
    DetectEcho(context, echo);
    return 0;
}

} // namespace tolvan::cctalk
