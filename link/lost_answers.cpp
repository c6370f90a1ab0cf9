#include "link/lost_answers.h"

#include "link/trace_lines.h"
#include "platform/debug_output.h"

namespace tolvan::link {

void ReportLostAnswer(LinkContext& context, std::span<const std::uint8_t> data) {
    ++context.lost.count;
    platform::DebugOutput(LostAnswerLine(data));
    if (context.lost.observer) {
        context.lost.observer(data);
    }
}

} // namespace tolvan::link
