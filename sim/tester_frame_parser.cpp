#include "sim/tester_frame_parser.h"

#include "platform/hex_text.h"

namespace tolvan::sim {

namespace {
using platform::HexByte;
} // namespace

std::vector<TesterFrame> TesterFrameParser::feed(std::span<const std::uint8_t> bytes,
                                                 platform::Milliseconds now, const Complaint& complain) {
    std::vector<TesterFrame> frames;
    if (!partial_.empty() && now - lastByte_ > gap_) {
        complain("frame cut short: length byte " + HexByte(partial_.front()) + " claimed " +
                 std::to_string(partial_.front()) + " bytes, " + std::to_string(partial_.size() - 1) +
                 " arrived; dropped");
        partial_.clear();
    }
    for (const std::uint8_t b : bytes) {
        if (partial_.empty() && (b == 0 || b > kMaxLength)) {
            complain("garbage byte " + HexByte(b) + " where a length byte was expected; dropped");
            continue;
        }
        partial_.push_back(b);
        if (partial_.size() == std::size_t{partial_.front()} + 1U) {
            TesterFrame frame;
            frame.command = partial_[1];
            frame.data.assign(partial_.begin() + 2, partial_.end());
            frames.push_back(std::move(frame));
            partial_.clear();
        }
    }
    if (!bytes.empty()) {
        lastByte_ = now;
    }
    return frames;
}

void TesterFrameParser::clear() {
    partial_.clear();
}

} // namespace tolvan::sim
