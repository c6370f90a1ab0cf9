#include "link/lost_answers.h"

#include "link/pair_collector.h"
#include "link/trace_lines.h"
#include "platform/debug_output.h"

namespace tolvan::link {

std::vector<std::vector<std::uint8_t>> SoundAnswersIn(std::span<const std::uint8_t> pairs) {
    std::vector<std::vector<std::uint8_t>> found;
    std::vector<std::uint8_t> answer;
    std::size_t i = 0;
    while (i + 1 < pairs.size()) {
        const std::uint8_t flag = pairs[i];
        if (flag > 1) {
            answer.clear();
            ++i; // not a pair start: look for one at the next byte
            continue;
        }
        answer.push_back(pairs[i + 1]);
        i += 2;
        if (flag == 1) {
            if (answer.size() > 1 && MdbChecksumMatches(answer)) {
                found.push_back(answer);
            }
            answer.clear();
        }
    }
    return found;
}

std::size_t EndOfCutAnswer(std::span<const std::uint8_t> pairs) {
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (pairs[i] == 1) {
            return i + 2;
        }
    }
    return pairs.size();
}

void ReportLostAnswer(LinkContext& context, std::span<const std::uint8_t> data) {
    ++context.lost.count;
    platform::DebugOutput(LostAnswerLine(data));
    if (context.lost.observer) {
        context.lost.observer(data);
    }
}

} // namespace tolvan::link
