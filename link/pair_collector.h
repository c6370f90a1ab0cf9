#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tolvan::link {

// The MDB checksum rule: the last byte is the sum of the ones before it, modulo 256.
[[nodiscard]] bool MdbChecksumMatches(std::span<const std::uint8_t> answerWithChecksum);

// Collects an MDB answer arriving as (flag, data) pairs: flag 1 marks the byte with the mode bit,
// the peripheral's last. Pure bookkeeping; the caller reads the pairs.
class PairCollector {
public:
    static constexpr std::size_t kCapacity = 80;
    static constexpr std::size_t kStopAfter = 75; // bytes; 38 pairs end any answer
    static constexpr int kMaxReads = 171;

    enum class Next { More, Stop, StopAndAcknowledge };

    // Adds one pair. An answer of several bytes is acknowledged only when every byte before the
    // last came without the mode bit and the checksum matches: an acknowledged answer is gone
    // for good at the peripheral, while an unacknowledged one is repeated at the next attempt.
    Next add(std::uint8_t flag, std::uint8_t data, bool testerAcks);

    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {bytes_.data(), count_}; }
    // Data bytes came but the last one, with the mode bit, did not: the answer was cut short.
    [[nodiscard]] bool cutShort() const;

private:
    [[nodiscard]] bool answerIsSound() const;
    std::array<std::uint8_t, kCapacity> bytes_{};
    std::size_t count_ = 0;
};

} // namespace tolvan::link
