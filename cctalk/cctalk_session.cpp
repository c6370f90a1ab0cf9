#include "cctalk/cctalk_session.h"

#include "cctalk/cctalk_transfer.h"
#include "link/port.h"
#include "link/tester_frames.h"
#include "link/tester_transfer.h"

#include <array>

namespace tolvan::cctalk {

int OpenCcTalkSession(mdb::Bus& bus, const std::string& portName, EchoState& echo) {
    link::LinkContext& context = bus.link;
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

bool LateAnswerArrived(mdb::Bus& bus) {
    std::array<std::uint8_t, 5> late{};
    return link::PortRead(bus.link, late) > 0;
}

} // namespace tolvan::cctalk
