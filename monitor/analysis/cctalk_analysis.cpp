#include "monitor/analysis/cctalk_analysis.h"

#include "cctalk/answer_texts.h"
#include "cctalk/buffered_events.h"
#include "cctalk/header_catalogue.h"
#include "monitor/analysis/bus_exchange.h"
#include "monitor/analysis/held_records.h"

#include <algorithm>

namespace tolvan::monitor::analysis {
namespace {

constexpr std::uint8_t kHost = 1;
constexpr std::uint8_t kAckHeader = 0;
constexpr std::uint8_t kNakHeader = 5;
constexpr std::uint8_t kBusyHeader = 6;
constexpr std::uint8_t kBufferedCredit = 229;
constexpr std::size_t kFrame = 5; // destination, length, source, header, checksum
constexpr std::int16_t kNone = -1;
constexpr std::uint8_t kBroadcast = 0;
// One byte on the bus: 10 bits at 9600 baud, rounded.
constexpr std::int32_t kCcTalkByteUs = 1042;

// A pause as long as the display's own makes the next byte start a new message.
bool CutsMessage(const CaptureRecord& r) {
    return r.coarseTime() || (r.status & 0x0F) > 1;
}

// The quiet bus before a byte: the Tester counts from the start of the previous byte.
std::int32_t IdleBefore(const CaptureRecord& r) {
    return std::max(GapMicroseconds(r) - kCcTalkByteUs, 0);
}

std::string EventsText(std::span<const std::uint8_t> data, int counter) {
    if (counter < 0 && data[0] != 0) {
        return "event counter " + std::to_string(data[0]); // nothing earlier to count from
    }
    const cctalk::BufferedEvents events = cctalk::DecodeBufferedEvents(data, counter);
    if (events.reset) {
        return "event counter 0: reset";
    }
    std::string text = "event counter " + std::to_string(data[0]) + ", ";
    if (events.newEvents == 0) {
        return text + "no new events";
    }
    text += std::to_string(events.newEvents) + " new:";
    const char* separator = " ";
    for (const cctalk::BufferedEvent& e : events.events) {
        text += separator;
        separator = ", ";
        if (e.credit()) {
            text += "coin " + std::to_string(e.resultA) + " to sorter path " + std::to_string(e.resultB);
        } else {
            text +=
                "error " + std::to_string(e.resultB) + " " + std::string(cctalk::ErrorCodeText(e.resultB));
        }
    }
    if (events.lost()) {
        text += ", " + std::to_string(events.lostEvents()) + " lost";
    }
    return text;
}

std::string AnswerText(int requestHeader, std::span<const std::uint8_t> data, int counter) {
    const cctalk::HeaderEntry* entry = cctalk::FindHeader(static_cast<std::uint8_t>(requestHeader));
    if (entry == nullptr) {
        return "answer to unknown header " + std::to_string(requestHeader) + ": " +
               cctalk::AnswerNumbers(data);
    }
    const std::string name(entry->name());
    if (!entry->accepts(static_cast<int>(data.size()))) {
        return name + ": malformed, " + std::to_string(data.size()) + " data bytes";
    }
    if (data.empty()) {
        return name + ": ACK";
    }
    switch (requestHeader) {
    case kBufferedCredit:
        return name + ": " + EventsText(data, counter);
    case 248:
        return name + ": " + std::string(cctalk::StatusText(data[0]));
    case 232:
        return name + ": " + std::string(cctalk::SelfCheckText(data[0]));
    case 242:
        return name + ": " + std::to_string(cctalk::SerialNumber(data));
    case 184:
    case 241:
    case 244:
    case 245:
    case 246:
        return name + ": \"" + cctalk::AnswerCharacters(data) + "\"";
    default:
        return name + ": " + cctalk::AnswerNumbers(data);
    }
}

} // namespace

CcTalkAnalysis::CcTalkAnalysis() : builder_(MonitorVariant::CcTalk, rows_) {
    pending_.fill(kNone);
    counters_.fill(kNone);
}

void CcTalkAnalysis::add(const CaptureRecord& record) {
    builder_.add(record);
    if (open_ && CutsMessage(record)) {
        close(IdleBefore(record));
    }
    if (!open_) {
        CcTalkMessage m;
        m.row = static_cast<std::uint32_t>(rowBase_ + rows_.size());
        m.firstByte = static_cast<std::uint32_t>(byteBase_ + bytes_.size());
        m.start = builder_.absoluteTime();
        m.idleBeforeUs = IdleBefore(record);
        messages_.push_back(m);
        open_ = true;
    }
    bytes_.push_back(record.data);
    CcTalkMessage& m = messages_.back();
    ++m.length;
    if (m.length >= 2 && m.length == bytes_[m.firstByte - byteBase_ + 1] + kFrame) {
        m.complete = true;
        close();
    }
}

void CcTalkAnalysis::close(std::int32_t pauseUs) {
    open_ = false;
    CcTalkMessage& m = messages_.back();
    const std::size_t last = messageBase_ + messages_.size() - 1;
    const std::span<const std::uint8_t> b = bytes(last);
    unsigned sum = 0;
    for (const std::uint8_t x : b) {
        sum += x;
    }
    m.checksumOk = m.complete && sum % 256 == 0;
    check(last, pauseUs);
    if (!m.checksumOk) {
        return;
    }
    const std::uint8_t destination = b[0];
    const std::uint8_t source = b[2];
    const std::uint8_t header = b[3];
    if (destination != kHost) {
        pending_.at(destination) = header;
        return;
    }
    m.requestHeader = pending_.at(source);
    pending_.at(source) = kNone;
    if (m.requestHeader == kBufferedCredit && header == kAckHeader && b.size() == kFrame + 11) {
        m.eventCounter = counters_.at(source);
        counters_.at(source) = b[4];
    }
}

void CcTalkAnalysis::note(FindingKind kind, std::size_t message, std::int64_t measured, std::int64_t limit) {
    findings_.push_back(Finding{kind, SeverityOf(kind), messages_.at(message - messageBase_).row,
                                static_cast<std::uint32_t>(message), measured, limit});
}

void CcTalkAnalysis::check(std::size_t message, std::int32_t pauseUs) {
    const CcTalkMessage& m = messages_.at(message - messageBase_);
    const std::span<const std::uint8_t> b = bytes(message);
    const bool toHost = b[0] == kHost;
    if (!m.complete) {
        if (pauseUs > kCcTalkInterByteLimitUs) {
            note(FindingKind::InterByteGap, message, pauseUs, kCcTalkInterByteLimitUs);
        } else if (pauseUs >= 0 && toHost) {
            note(FindingKind::Incomplete, message);
        }
    } else if (!m.checksumOk) {
        note(FindingKind::ChecksumError, message);
    }
    if (!toHost) {
        if (!m.checksumOk) {
            return; // no device takes a broken command
        }
        if (waiting_) {
            note(FindingKind::NoAnswer, *waiting_);
        }
        waiting_ = message;
        return;
    }
    // An answer, broken or not, ends the wait; one seen before any command says nothing.
    const std::optional<std::size_t> request = waiting_;
    waiting_.reset();
    if (!request || !m.checksumOk) {
        return;
    }
    const std::uint8_t asked = bytes(*request)[0];
    if (asked != kBroadcast && b[2] != asked) {
        note(FindingKind::WrongAddress, message);
        return;
    }
    if (*request + 1 == message && m.idleBeforeUs > kCcTalkReplyLimitUs) {
        note(FindingKind::LateAnswer, message, m.idleBeforeUs, kCcTalkReplyLimitUs);
    }
    if (b[3] == kNakHeader) {
        note(FindingKind::Nak, message);
    }
}

void CcTalkAnalysis::finish() {
    if (open_) {
        close();
    }
}

std::span<const std::uint8_t> CcTalkAnalysis::bytes(std::size_t message) const {
    const CcTalkMessage& m = messages_.at(message - messageBase_);
    return std::span<const std::uint8_t>(bytes_).subspan(m.firstByte - byteBase_, m.length);
}

void CcTalkAnalysis::forgetSettled() {
    findings_.clear();
    std::size_t keepFrom = messageBase_ + messages_.size();
    if (open_) {
        keepFrom = keepFrom - 1;
    }
    if (waiting_) {
        keepFrom = std::min(keepFrom, *waiting_);
    }
    const std::size_t drop = keepFrom - messageBase_;
    const bool all = drop == messages_.size();
    const std::size_t rowEnd = all ? rowBase_ + rows_.size() : messages_[drop].row;
    const std::size_t byteEnd = all ? byteBase_ + bytes_.size() : messages_[drop].firstByte;
    messages_.erase(messages_.begin(), messages_.begin() + static_cast<std::ptrdiff_t>(drop));
    messageBase_ += drop;
    DropHeldBefore(rows_, rowBase_, rowEnd, bytes_, byteBase_, byteEnd);
}

std::string CcTalkAnalysis::meaning(std::size_t message) const {
    const CcTalkMessage& m = messages_.at(message - messageBase_);
    const std::span<const std::uint8_t> b = bytes(message);
    if (!m.complete) {
        return "incomplete message";
    }
    if (!m.checksumOk) {
        return "checksum error";
    }
    const std::span<const std::uint8_t> data = b.subspan(4, b.size() - kFrame);
    if (b[0] != kHost) {
        const cctalk::HeaderEntry* entry = cctalk::FindHeader(b[3]);
        const std::string to = "to " + std::to_string(b[0]) + ": ";
        if (entry == nullptr) {
            return to + "unknown header " + std::to_string(b[3]);
        }
        return data.empty() ? to + std::string(entry->text)
                            : to + std::string(entry->text) + " " + cctalk::AnswerNumbers(data);
    }
    const std::string from = "from " + std::to_string(b[2]) + ": ";
    if (b[3] == kNakHeader) {
        return from + "NAK";
    }
    if (b[3] == kBusyHeader) {
        return from + "BUSY";
    }
    if (b[3] != kAckHeader) {
        return from + "unknown header " + std::to_string(b[3]);
    }
    if (!m.reply()) {
        return from + "answer without a request: " + cctalk::AnswerNumbers(data);
    }
    return from + AnswerText(m.requestHeader, data, m.eventCounter);
}

std::unique_ptr<CcTalkAnalysis> AnalyseCcTalkRecords(std::span<const CaptureRecord> records) {
    auto analysis = std::make_unique<CcTalkAnalysis>();
    for (const CaptureRecord& r : records) {
        analysis->add(r);
    }
    analysis->finish();
    return analysis;
}

} // namespace tolvan::monitor::analysis
