#include "link/tester_checks.h"

#include "link/port.h"
#include "link/tester_frames.h"
#include "link/tester_transfer.h"
#include "platform/debug_output.h"

#include <array>

namespace tolvan::link {
namespace {

constexpr int kChecksAfterMonitorOff = 3;

bool accepted(std::uint8_t b) {
    return b == '.' || b == 'X';
}

bool presenceAnswered(LinkContext& context, bool exactlyOne) {
    if (!context.link.connection) {
        return false;
    }
    // Room for a pair-mode answer too; only the raw forms count.
    std::array<std::uint8_t, 2> answer{};
    const int n =
        TesterTransfer(context, frames::PresenceCheck(), std::span{answer}.first(exactlyOne ? 2 : 1));
    return exactlyOne ? (n == 1 && accepted(answer[0])) : (n > 0 && accepted(answer[0]));
}

} // namespace

int TesterCheck(LinkContext& context) {
    return presenceAnswered(context, true) ? 0 : kTesterMissing;
}

int TesterCheckAtSessionStart(LinkContext& context) {
    if (TesterCheck(context) == 0) {
        return 0;
    }
    if (!context.link.connection) {
        return kTesterMissing;
    }
    if (TraceEnabled(context)) {
        platform::DebugOutput("no Tester answer: monitor off (01 91), then check again\n");
    }
    const int mode = context.tester.TesterReadMode;
    context.tester.TesterReadMode = 0;
    std::array<std::uint8_t, 10> ignored{};
    (void)TesterTransfer(context, frames::MonitorOff(), ignored);
    context.tester.TesterReadMode = mode;
    // Records already on their way when the monitor stopped can still come in after the first
    // check's frame; each further check drops what came meanwhile.
    for (int tries = 0; tries < kChecksAfterMonitorOff; ++tries) {
        if (TesterCheck(context) == 0) {
            return 0;
        }
    }
    return kTesterMissing;
}

int TesterCheckAlive(LinkContext& context) {
    return presenceAnswered(context, true) ? 0 : kTesterNotAlive;
}

int TesterCheckRaw(LinkContext& context) {
    context.tester.TesterReadMode = 0;
    const bool ok = presenceAnswered(context, false);
    context.tester.TesterReadMode = 1;
    return ok ? 0 : kTesterNotAlive;
}

bool TesterReadVersion(LinkContext& context) {
    std::array<std::uint8_t, 3> answer{};
    const int n = TesterTransfer(context, frames::VersionQuery(), answer);
    if (n != 2) {
        context.tester.TesterAcksMdb = 0;
        return false;
    }
    context.tester.versionMajor = answer[0];
    context.tester.versionMinor = answer[1];
    context.tester.TesterAcksMdb = 10 * answer[0] + answer[1] > 26 ? 1 : 0;
    return true;
}

} // namespace tolvan::link
