#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvan::monitor::analysis {

enum class Severity : std::uint8_t { Info, Warning, Error };

enum class FindingKind : std::uint8_t {
    LateAnswer,    // the first answer byte came later than the response time limit
    InterByteGap,  // a gap inside a command or an answer longer than the inter-byte limit
    NoAnswer,      // the command went unanswered
    Silent,        // the device stayed silent longer than its maximum non-response time
    MissingAck,    // a data answer the controller did not acknowledge
    Nak,           // a NAK from either side
    Ret,           // the controller asked for the answer again
    Retransmitted, // the peripheral sent its answer again
    ChecksumError, // a command or answer whose checksum does not match
    Incomplete,    // an answer without its last byte
    WrongAddress,  // a ccTalk answer from another address than the one asked
};

struct Finding {
    FindingKind kind = FindingKind::LateAnswer;
    Severity severity = Severity::Error;
    std::uint32_t row = 0;      // the display row to jump to
    std::uint32_t exchange = 0; // index of the exchange
    std::int64_t measuredUs = 0;
    std::int64_t limitUs = 0;
};

[[nodiscard]] Severity SeverityOf(FindingKind kind);
[[nodiscard]] std::string_view SeverityName(Severity severity);
[[nodiscard]] std::string_view FindingName(FindingKind kind);
// "late answer: 5008 us, limit 5000 us"
[[nodiscard]] std::string FindingText(const Finding& finding);

// The limits of the MDB conventions.
inline constexpr std::int64_t kResponseLimitUs = 5000;
inline constexpr std::int64_t kInterByteLimitUs = 1000;

// The limits of the ccTalk conventions: a sender keeps the bytes of a message within 10 ms of each
// other, and a device answers within 50 ms of the command's last byte.
inline constexpr std::int64_t kCcTalkInterByteLimitUs = 10000;
inline constexpr std::int64_t kCcTalkReplyLimitUs = 50000;

} // namespace tolvan::monitor::analysis
