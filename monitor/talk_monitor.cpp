#include "monitor/talk_monitor.h"

#include "link/port.h"
#include "link/tester_frames.h"

namespace tolvan::monitor {

bool TalkMonitorStart(link::LinkContext& context, const std::string& portName) {
    link::PortClose(context);
    if (link::PortOpen(context, portName, link::kDefaultBaudRate) != 0) {
        return false;
    }
    (void)link::PortWrite(context, link::frames::TalkMonitorStart());
    return true;
}

void TalkMonitorStop(link::LinkContext& context) {
    (void)link::PortWrite(context, link::frames::TalkMonitorStop());
}

} // namespace tolvan::monitor
