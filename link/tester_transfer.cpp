#include "link/tester_transfer.h"

#include "link/mdb_exchanges.h"
#include "link/port.h"
#include "link/stale_input.h"
#include "link/tester_frames.h"

#include <algorithm>

namespace tolvan::link {
int TesterTransfer(LinkContext& context, std::span<const std::uint8_t> frame, std::span<std::uint8_t> answer,
                   AnswerUse use) {
    // Monitor off is answered after the stream it ends; the monitor reads what is left itself.
    const TesterFrame monitorOff = frames::MonitorOff();
    if (!std::ranges::equal(frame, monitorOff.bytes())) {
        if (!IsMdbFrame(frame)) {
            AwaitOwedAnswers(context);
        }
        DrainStaleInput(context);
    }
    PortWrite(context, frame);
    if (answer.empty()) {
        return 0;
    }
    if (context.tester.TesterReadMode == 1) {
        if (IsMdbFrame(frame)) {
            ExchangeSent(context, frame, use);
        }
        return CollectMdbAnswer(context, frame, use, answer);
    }
    return PortRead(context, answer);
}

} // namespace tolvan::link
