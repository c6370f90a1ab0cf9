#include "monitor/monitor_tester.h"

#include "link/port.h"
#include "link/tester_frames.h"
#include "link/tester_transfer.h"

#include <array>

namespace tolvan::monitor {
namespace {

using namespace std::chrono_literals;

// Answers in raw mode whatever mode the session was in.
int rawTransfer(link::LinkContext& context, const link::TesterFrame& frame, std::span<std::uint8_t> answer) {
    const int mode = context.tester.TesterReadMode;
    context.tester.TesterReadMode = 0;
    const int n = link::TesterTransfer(context, frame, answer);
    context.tester.TesterReadMode = mode;
    return n;
}

bool write(link::LinkContext& context, const link::TesterFrame& frame) {
    return link::PortWrite(context, frame) == static_cast<int>(frame.bytes().size());
}

} // namespace

int MonitorOff(link::LinkContext& context) {
    std::array<std::uint8_t, 10> answer{};
    context.tester.TesterReadMode = 0;
    const int n = link::TesterTransfer(context, link::frames::MonitorOff(), answer);
    context.tester.TesterReadMode = 1;
    return n == 1 && answer[0] == '.' ? 0 : kMonitorOffFailed;
}

bool SendMonitorStart(link::LinkContext& context, MonitorVariant variant, int baudIndex) {
    if (!context.link.connection) {
        return false;
    }
    switch (variant) {
    case MonitorVariant::Mdb:
        return write(context, link::frames::MonitorStartMdb(baudIndex == 0));
    case MonitorVariant::CcTalk:
        return write(context, link::frames::MonitorStartSerialLow());
    case MonitorVariant::Jvi:
        return write(context, baudIndex < 2 ? link::frames::MonitorStartSerialLow()
                                            : link::frames::MonitorStartSerialHigh());
    case MonitorVariant::BdvSv:
        return write(context, link::frames::MonitorStartBdv());
    case MonitorVariant::Dex:
    case MonitorVariant::Bdp:
        break;
    }
    std::array<std::uint8_t, 1> answer{};
    if (rawTransfer(context, link::frames::MonitorDialogClose(), answer) < 1) {
        return false;
    }
    context.clock->sleep(50ms);
    return write(context, variant == MonitorVariant::Dex ? link::frames::MonitorStartDex()
                                                         : link::frames::MonitorStartBdv());
}

void SendMonitorDialogOpen(link::LinkContext& context) {
    std::array<std::uint8_t, 10> answer{};
    (void)rawTransfer(context, link::frames::MonitorDialogOpen(), answer);
}

void SendMonitorDialogEnd(link::LinkContext& context) {
    std::array<std::uint8_t, 10> answer{};
    (void)rawTransfer(context, link::frames::MonitorDialogClose(), answer);
    (void)rawTransfer(context, link::frames::MonitorEnd(), answer);
}

} // namespace tolvan::monitor
