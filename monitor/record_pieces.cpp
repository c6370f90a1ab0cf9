#include "monitor/record_pieces.h"

namespace tolvan::monitor {

RecordPieces::Took RecordPieces::took(std::size_t n, platform::Milliseconds now) {
    if (n == 0) {
        return Took::Nothing;
    }
    const bool began = count_ == 0;
    count_ += n;
    if (count_ >= bytes_.size()) {
        count_ = bytes_.size();
        return Took::Complete;
    }
    if (began) {
        since_ = now;
        return Took::Split;
    }
    return Took::MorePieces;
}

bool RecordPieces::expired(platform::Milliseconds now) const {
    return holding() && now - since_ > kRecordCompletionLimit;
}

CodedRecord RecordPieces::take() {
    // The bytes a partial record misses stay 0: they were cleared at the previous take.
    const CodedRecord coded{{bytes_[0], bytes_[1], bytes_[2]}, static_cast<std::uint8_t>(count_)};
    bytes_ = {};
    count_ = 0;
    return coded;
}

} // namespace tolvan::monitor
