// ccTalk answers from a validator straight into the decoders. The input is a run of answers, each a
// header byte, a length byte and that many data bytes; one remembered event counter carries from
// answer to answer, as it does across the simulator's polls.
#include "cctalk/answer_description.h"
#include "cctalk/answer_texts.h"
#include "cctalk/buffered_events.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

using namespace tolvan;

namespace {

void check(bool sound) {
    if (!sound) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    int remembered = 0;
    std::size_t at = 0;
    while (at + 2 <= input.size()) {
        const std::uint8_t header = input[at];
        const std::size_t n = std::min<std::size_t>(input[at + 1], input.size() - at - 2);
        const auto answer = input.subspan(at + 2, n);
        at += 2 + n;

        const int before = remembered;
        const cctalk::BufferedEvents events = cctalk::DecodeBufferedEvents(answer, remembered);
        check(remembered >= 0 && remembered <= 255);
        check(events.events.size() <= static_cast<std::size_t>(cctalk::kEventPairs));
        check(events.newEvents >= 0 && events.newEvents <= 255);
        check(events.events.empty() || remembered != before);
        check(!cctalk::DescribeAnswer(header, answer).empty());
        if (answer.size() >= 2) {
            check(cctalk::PollingPriorityText(answer[0], answer[1]).size() >= 2);
            check(cctalk::InhibitHexText(answer[0], answer[1]).size() == 7);
        }
        check(cctalk::AnswerCharacters(answer).size() == answer.size());
        if (!answer.empty()) {
            check(cctalk::OverrideStatus(cctalk::OverrideTicked(answer[0])) == answer[0]);
        }
    }
    return 0;
}
