#include "mdb/mdb_transaction.h"

#include "link/answer_stream.h"
#include "link/mdb_exchanges.h"
#include "link/tester_frames.h"
#include "link/tester_transfer.h"

#include <algorithm>
#include <array>

namespace tolvan::mdb {
namespace {

constexpr platform::Milliseconds kRetryPause{100};
constexpr std::size_t kPairBytes = 80;
constexpr int kConfirmations = 4;

// ended: whether the answer's last pair carried the end flag.
int transfer(link::LinkContext& context, const link::TesterFrame& frame, std::span<std::uint8_t> answer,
             link::AnswerUse use, bool& ended) {
    ended = false;
    std::array<std::uint8_t, kPairBytes> pairs{};
    const int n = link::TesterTransfer(context, frame, pairs, use);
    if (n <= 0) {
        return 0;
    }
    const std::size_t got = DecodeMdbPairs(std::span{pairs}.first(static_cast<std::size_t>(n)), answer);
    ended = got > 0 && pairs[2 * (got - 1)] == 1;
    return static_cast<int>(got);
}

bool takenEvents(std::span<const std::uint8_t> answer) {
    return answer.size() >= 2 && link::MdbChecksumMatches(answer);
}

// Where the program acknowledges answers itself, a lost ACK has the peripheral send the answer
// again, alike to a new answer with the same events (two coins of one type to the cash box). Polled
// again at once, it sends what it still holds: that copy, known as such then, or what came since,
// which waits for the next exchange; soon it has nothing.
void confirmTaken(link::LinkContext& context, const link::TesterFrame& frame) {
    for (int i = 0; i < kConfirmations; ++i) {
        std::array<std::uint8_t, kMdbMaxAnswer> answer{};
        bool ended = false;
        const auto n =
            static_cast<std::size_t>(transfer(context, frame, answer, link::AnswerUse::Events, ended));
        const auto got = std::span{answer}.first(n);
        if (ended && takenEvents(got)) {
            link::HoldAnswer(context, frame, got);
        } else if (!ended || context.exchanges.lastTaken.empty()) {
            return; // no answer, or the peripheral has nothing
        }
        // Else the copy a lost ACK made, acknowledged now: once more until the peripheral has
        // nothing, so that an answer alike to it afterwards is new.
    }
}

} // namespace

std::size_t DecodeMdbPairs(std::span<const std::uint8_t> pairs, std::span<std::uint8_t> answer) {
    std::size_t stored = 0;
    for (std::size_t i = 0; i + 1 < pairs.size() && stored < answer.size(); i += 2) {
        const std::uint8_t flag = pairs[i];
        if (flag > 1) {
            break;
        }
        answer[stored++] = pairs[i + 1];
        if (flag == 1) {
            break;
        }
    }
    return stored;
}

namespace {

int sendOnce(link::LinkContext& context, std::span<const std::uint8_t> message,
             std::span<std::uint8_t> answer, link::AnswerUse use, bool& ended) {
    ended = false;
    const link::TesterFrame frame = link::frames::MdbMessage(message);
    if (frame.empty()) {
        return 0;
    }
    if (use == link::AnswerUse::Events) {
        if (const auto held = link::TakeHeldAnswer(context, frame)) {
            const std::size_t n = std::min(held->size(), answer.size());
            std::copy_n(held->begin(), n, answer.begin());
            ended = true;
            return static_cast<int>(n);
        }
    }
    const int n = transfer(context, frame, answer, use, ended);
    if (use == link::AnswerUse::Events && context.tester.TesterAcksMdb != 1 && ended &&
        takenEvents(answer.first(static_cast<std::size_t>(n)))) {
        confirmTaken(context, frame);
    }
    return n;
}

} // namespace

int MdbSend(link::LinkContext& context, std::span<const std::uint8_t> message, std::span<std::uint8_t> answer,
            link::AnswerUse use) {
    bool ended = false;
    return sendOnce(context, message, answer, use, ended);
}

int MdbTransaction(link::LinkContext& context, std::span<const std::uint8_t> message,
                   std::span<std::uint8_t> answer, int& attempts, link::AnswerUse use) {
    attempts = 0;
    int result = 0;
    while (result == 0 && attempts < kMdbAttempts) {
        bool ended = false;
        result = sendOnce(context, message, answer, use, ended);
        // An answer whose end never came is none, whatever its last byte happens to sum to.
        if (result >= 2 &&
            (!ended || !link::MdbChecksumMatches(answer.first(static_cast<std::size_t>(result))))) {
            result = 0;
        }
        ++attempts;
        if (result == 0) {
            context.clock->sleep(kRetryPause);
        }
    }
    return result;
}

int MdbTransaction(link::LinkContext& context, std::span<const std::uint8_t> message,
                   std::span<std::uint8_t> answer) {
    int attempts = 0;
    return MdbTransaction(context, message, answer, attempts);
}

} // namespace tolvan::mdb
