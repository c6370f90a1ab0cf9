#pragma once

#include "monitor/capture_record.h"
#include "platform/clock.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tolvan::monitor {

// How long the rest of a record that arrived in pieces is waited for. A Tester that is busy on the
// bus may send the rest several tenths of a second later; a piece older than this belongs to a
// stream that stopped, and the next byte starts a new record.
inline constexpr platform::Milliseconds kRecordCompletionLimit{1000};

// Collects the three bytes of a record over as many reads as they take, so one split record
// cannot misalign every later one.
class RecordPieces {
public:
    enum class Took { Nothing, Split, MorePieces, Complete };

    // Where the next read goes: the bytes the record still misses.
    [[nodiscard]] std::span<std::uint8_t> rest() { return std::span{bytes_}.subspan(count_); }
    // Counts n bytes read into rest(). Split: a record began and misses bytes (once per record).
    Took took(std::size_t n, platform::Milliseconds now);
    // A partial record waited for longer than the limit.
    [[nodiscard]] bool expired(platform::Milliseconds now) const;
    [[nodiscard]] bool holding() const { return count_ > 0 && count_ < bytes_.size(); }
    // The record (or the bytes held of it), and a fresh start.
    CodedRecord take();

private:
    std::array<std::uint8_t, 3> bytes_{};
    std::size_t count_ = 0;
    platform::Milliseconds since_{};
};

} // namespace tolvan::monitor
