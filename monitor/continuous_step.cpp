#include "monitor/continuous_step.h"

#include "link/port.h"

namespace tolvan::monitor {

ContinuousRead ContinuousStep(link::LinkContext& context, RecordPieces& pieces, bool restAtOnce) {
    const platform::Milliseconds now = context.clock->now();
    if (pieces.expired(now)) {
        return {ContinuousRead::Kind::Incomplete, pieces.take()};
    }
    int n = link::PortRead(context, pieces.rest());
    if (n == -2) {
        return {ContinuousRead::Kind::NoConnection, {}};
    }
    if (n <= 0) {
        return {ContinuousRead::Kind::Empty, {}};
    }
    RecordPieces::Took took = pieces.took(static_cast<std::size_t>(n), now);
    const bool split = took == RecordPieces::Took::Split;
    while (restAtOnce && took != RecordPieces::Took::Complete) {
        n = link::PortRead(context, pieces.rest());
        if (n <= 0) {
            break;
        }
        took = pieces.took(static_cast<std::size_t>(n), now);
    }
    if (took == RecordPieces::Took::Complete) {
        return {ContinuousRead::Kind::Record, pieces.take()};
    }
    return {split ? ContinuousRead::Kind::Split : ContinuousRead::Kind::MorePieces, {}};
}

} // namespace tolvan::monitor
