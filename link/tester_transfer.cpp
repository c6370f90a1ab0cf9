#include "link/tester_transfer.h"

#include "link/lost_answers.h"
#include "link/pair_collector.h"
#include "link/port.h"
#include "link/stale_input.h"
#include "link/tester_frames.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tolvan::link {
namespace {

// One (flag, data) pair; a pair cut in two by the line is completed by one more read.
bool readPair(LinkContext& context, std::array<std::uint8_t, 2>& pair) {
    const int n = PortRead(context, pair);
    if (n == 2) {
        return true;
    }
    if (n == 1) {
        return PortRead(context, std::span<std::uint8_t>{pair}.subspan(1)) == 1;
    }
    return false;
}

int collectPairs(LinkContext& context, std::span<std::uint8_t> answer) {
    PairCollector collector;
    for (int i = 0; i < PairCollector::kMaxReads; ++i) {
        std::array<std::uint8_t, 2> pair{};
        if (!readPair(context, pair)) {
            break;
        }
        const auto next = collector.add(pair[0], pair[1], context.tester.TesterAcksMdb != 0);
        if (next == PairCollector::Next::StopAndAcknowledge) {
            PortWrite(context, frames::MdbAcknowledge());
        }
        if (next != PairCollector::Next::More) {
            break;
        }
    }
    const auto bytes = collector.bytes();
    if (context.tester.TesterAcksMdb == 1 && collector.cutShort()) {
        // The Tester saw the whole answer on the bus and acknowledged it; the peripheral will not
        // repeat it.
        std::vector<std::uint8_t> data;
        for (std::size_t i = 1; i < bytes.size(); i += 2) {
            data.push_back(bytes[i]);
        }
        ReportLostAnswer(context, data);
        context.lost.tailPending = true;
    }
    const std::size_t n = std::min(bytes.size(), answer.size());
    std::copy_n(bytes.begin(), n, answer.begin());
    return static_cast<int>(n);
}

} // namespace

int TesterTransfer(LinkContext& context, std::span<const std::uint8_t> frame,
                   std::span<std::uint8_t> answer) {
    // Monitor off is answered after the stream it ends; the monitor reads what is left itself.
    const TesterFrame monitorOff = frames::MonitorOff();
    if (!std::ranges::equal(frame, monitorOff.bytes())) {
        DrainStaleInput(context);
    }
    PortWrite(context, frame);
    if (answer.empty()) {
        return 0;
    }
    if (context.tester.TesterReadMode == 1) {
        return collectPairs(context, answer);
    }
    return PortRead(context, answer);
}

} // namespace tolvan::link
