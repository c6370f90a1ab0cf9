#include "cctalk/answer_description.h"

#include "cctalk/answer_texts.h"
#include "cctalk/buffered_events.h"

namespace tolvan::cctalk {
namespace {

std::string Events(std::span<const std::uint8_t> data) {
    int remembered = 0;
    const BufferedEvents events = DecodeBufferedEvents(data, remembered);
    if (data.size() != 1 + 2 * kEventPairs) {
        return AnswerNumbers(data);
    }
    std::string text = "event counter " + std::to_string(data[0]);
    for (const auto& e : events.events) {
        text += e.credit()
                    ? "; coin " + std::to_string(e.resultA) + " to sorter path " + std::to_string(e.resultB)
                    : "; " + std::string(ErrorCodeText(e.resultB));
    }
    return text;
}

} // namespace

std::string DescribeAnswer(std::uint8_t header, std::span<const std::uint8_t> data) {
    if (data.empty()) {
        return "ACK";
    }
    switch (header) {
    case 229:
        return Events(data);
    case 248:
        return std::string(StatusText(data[0]));
    case 232:
        return std::string(SelfCheckText(data[0]));
    case 249:
        return data.size() == 2 ? PollingPriorityText(data[0], data[1]) : AnswerNumbers(data);
    case 230:
        return data.size() == 2 ? InhibitHexText(data[0], data[1]) : AnswerNumbers(data);
    case 242:
        return std::to_string(SerialNumber(data));
    case 184:
    case 192:
    case 241:
    case 244:
    case 245:
    case 246:
        return AnswerCharacters(data);
    default:
        return AnswerNumbers(data);
    }
}

} // namespace tolvan::cctalk
