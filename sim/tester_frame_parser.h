#pragma once

#include "platform/clock.h"
#include "sim/tester_frame.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvan::sim {

// Cuts the PC's byte stream into frames. A length byte of 0 or above kMaxLength is garbage and is
// dropped; a frame whose bytes stop arriving for longer than the gap is dropped, so a length byte
// that claims more than was sent cannot swallow the next frames.
class TesterFrameParser {
public:
    static constexpr std::uint8_t kMaxLength = 64;
    using Complaint = std::function<void(const std::string&)>;

    explicit TesterFrameParser(platform::Milliseconds gap = platform::Milliseconds{50}) : gap_(gap) {}

    // Frames completed by bytes arriving at time now; complaints about dropped bytes go to complain.
    [[nodiscard]] std::vector<TesterFrame> feed(std::span<const std::uint8_t> bytes,
                                                platform::Milliseconds now, const Complaint& complain);
    void clear();
    [[nodiscard]] std::size_t pendingBytes() const { return partial_.size(); }

private:
    platform::Milliseconds gap_;
    std::vector<std::uint8_t> partial_;
    platform::Milliseconds lastByte_{0};
};

} // namespace tolvan::sim
