#include "monitor/analysis/recording_analysis.h"

#include "monitor/analysis/held_records.h"
#include "monitor/analysis/mdb_meaning.h"

#include <algorithm>

namespace tolvan::monitor::analysis {
namespace {

constexpr std::uint8_t kAck = 0x00;
constexpr std::uint8_t kRet = 0xAA;
constexpr std::uint8_t kNak = 0xFF;
constexpr std::size_t kMaxBlock = 255;

} // namespace

RecordingAnalysis::RecordingAnalysis() : builder_(MonitorVariant::Mdb, rows_), scales_(1) {}

void RecordingAnalysis::add(const CaptureRecord& record) {
    builder_.add(record);
    // A byte that closed its row belongs to the last row, one that opened a row to the next.
    const auto open = static_cast<std::uint32_t>(rowBase_ + rows_.size());
    if (!record.fromSlave() && record.ninthBit()) {
        closeExchange();
        openExchange(record);
        return;
    }
    if (state_ == State::Idle) {
        return;
    }
    Exchange& e = exchanges_.back();
    if (!record.fromSlave()) {
        if (state_ == State::Command) {
            addByte(record, e.commandRow, false);
        } else if (state_ != State::Retransmission) {
            // The controller's reply to the answer (or to its broken start).
            e.reply = record.data;
            e.replyRow = open;
            e.replyAt = builder_.absoluteTime();
            if (record.data == kRet) {
                retRequested_ = true;
                retRow_ = open;
            }
            state_ = record.data == kRet ? State::Retransmission : State::Replied;
        }
        return;
    }
    switch (state_) {
    case State::Command:
        e.responseUs = IdleMicroseconds(record);
        e.answerAt = builder_.absoluteTime();
        e.answerRow = record.ninthBit() ? open - 1 : open;
        state_ = State::Answer;
        addByte(record, e.answerRow, true);
        break;
    case State::Answer:
        addByte(record, e.answerRow, true);
        break;
    case State::Retransmission:
        e.retransmitted = true;
        if (record.ninthBit()) {
            state_ = State::Answered;
        }
        return;
    default:
        return; // a peripheral byte out of turn
    }
    if (record.ninthBit()) {
        e.answerComplete = true;
        e.ack = e.answerLength == 1 && record.data == kAck;
        state_ = State::Answered;
    }
}

void RecordingAnalysis::openExchange(const CaptureRecord& record) {
    Exchange e;
    e.addressByte = record.data;
    e.start = builder_.absoluteTime();
    e.commandRow = static_cast<std::uint32_t>(rowBase_ + rows_.size());
    e.firstByte = static_cast<std::uint32_t>(byteBase_ + bytes_.size());
    e.commandLength = 1;
    e.scales = static_cast<std::uint32_t>(scales_.size() - 1);
    bytes_.push_back(record.data);
    exchanges_.push_back(e);
    state_ = State::Command;
    retRequested_ = false;
}

void RecordingAnalysis::addByte(const CaptureRecord& record, std::uint32_t row, bool answer) {
    Exchange& e = exchanges_.back();
    const std::int32_t gap = IdleMicroseconds(record);
    const bool first = answer ? e.answerLength == 0 : false;
    if (!first && gap > e.longestGapUs) {
        e.longestGapUs = gap;
        e.longestGapRow = row;
    }
    std::uint8_t& length = answer ? e.answerLength : e.commandLength;
    if (length == kMaxBlock) {
        return; // no MDB block is this long; the rest is not kept
    }
    bytes_.push_back(record.data);
    ++length;
}

void RecordingAnalysis::note(FindingKind kind, std::uint32_t row, std::int64_t measured, std::int64_t limit) {
    findings_.push_back(Finding{kind, SeverityOf(kind), row,
                                static_cast<std::uint32_t>(exchangeBase_ + exchanges_.size() - 1), measured,
                                limit});
}

std::int64_t RecordingAnalysis::nonResponseLimitUs(std::uint8_t address) const {
    constexpr std::int64_t kSecond = 1000000;
    if (address == 0x08) {
        return 2 * kSecond;
    }
    const std::uint8_t reader = scales_.back().cashlessMaxResponseSeconds;
    if ((address == 0x10 || address == 0x60) && reader > 0) {
        return reader * kSecond;
    }
    return 5 * kSecond;
}

void RecordingAnalysis::checkSilence(const Exchange& e) {
    Silence& s = silence_.at(e.address() >> 3U);
    if (!e.answered()) {
        if (s.answeredOnce && s.since < 0) {
            s.since = e.start;
            s.row = e.commandRow;
            s.exchange = static_cast<std::uint32_t>(exchangeBase_ + exchanges_.size() - 1);
            s.kept.reset();
        }
        return;
    }
    if (s.since >= 0) {
        const std::int64_t silent = e.start - s.since;
        const std::int64_t limit = nonResponseLimitUs(e.address());
        if (silent > limit) {
            findings_.push_back(Finding{FindingKind::Silent, SeverityOf(FindingKind::Silent), s.row,
                                        s.exchange, silent, limit});
        }
    }
    s.answeredOnce = true;
    s.since = -1;
}

void RecordingAnalysis::closeExchange(bool recordingEnded) {
    if (state_ == State::Idle) {
        return;
    }
    const State last = state_;
    state_ = State::Idle;
    Exchange& e = exchanges_.back();
    if (recordingEnded && last == State::Command) {
        return; // the recording ended before the device could answer
    }
    const ExchangeBytes b = bytes(exchangeBase_ + exchanges_.size() - 1);
    if (b.command.size() >= 2 && !ChecksumMatches(b.command)) {
        note(FindingKind::ChecksumError, e.commandRow);
    }
    checkSilence(e);
    if (!e.answered()) {
        note(FindingKind::NoAnswer, e.commandRow);
        return;
    }
    if (e.responseUs > kResponseLimitUs) {
        note(FindingKind::LateAnswer, e.answerRow, e.responseUs, kResponseLimitUs);
    }
    if (e.longestGapUs > kInterByteLimitUs) {
        note(FindingKind::InterByteGap, e.longestGapRow, e.longestGapUs, kInterByteLimitUs);
    }
    if (!e.answerComplete) {
        note(FindingKind::Incomplete, e.answerRow);
    } else if (b.answer.size() == 1 && b.answer[0] == kNak) {
        note(FindingKind::Nak, e.answerRow);
    } else if (b.answer.size() > 1) {
        if (!ChecksumMatches(b.answer)) {
            note(FindingKind::ChecksumError, e.answerRow);
        }
        if (retRequested_) {
            note(FindingKind::Ret, retRow_);
        }
        if (e.retransmitted) {
            note(FindingKind::Retransmitted, e.replyRow);
        }
        if (e.reply == kNak) {
            note(FindingKind::Nak, e.replyRow);
        } else if (e.reply != kAck && !retRequested_) {
            note(FindingKind::MissingAck, e.answerRow);
        }
    }
    DeviceScales next = scales_.back();
    if (UpdateScales(e, b, next)) {
        scales_.push_back(next);
        e.scales = static_cast<std::uint32_t>(scales_.size() - 1);
    }
}

void RecordingAnalysis::finish() {
    closeExchange(true);
}

const Exchange& RecordingAnalysis::exchange(std::size_t i) const {
    if (i < exchangeBase_) {
        for (const Silence& s : silence_) {
            if (s.kept && s.exchange == i) {
                return *s.kept;
            }
        }
    }
    return exchanges_.at(i - exchangeBase_);
}

ExchangeBytes RecordingAnalysis::bytes(std::size_t exchange) const {
    if (exchange < exchangeBase_) {
        for (const Silence& s : silence_) {
            if (s.kept && s.exchange == exchange) {
                return {s.keptBytes, {}};
            }
        }
    }
    const Exchange& e = exchanges_.at(exchange - exchangeBase_);
    const std::span<const std::uint8_t> all(bytes_);
    const std::size_t first = e.firstByte - byteBase_;
    return {all.subspan(first, e.commandLength), all.subspan(first + e.commandLength, e.answerLength)};
}

const DeviceScales& RecordingAnalysis::scales(std::size_t exchange) const {
    return scales_[this->exchange(exchange).scales];
}

std::string RecordingAnalysis::meaning(std::size_t exchange) const {
    return MdbMeaning(this->exchange(exchange), bytes(exchange), scales(exchange));
}

std::optional<std::size_t> RecordingAnalysis::exchangeOfRow(std::size_t row) const {
    const auto after = std::upper_bound(exchanges_.begin(), exchanges_.end(), row,
                                        [](std::size_t r, const Exchange& e) { return r < e.commandRow; });
    if (after == exchanges_.begin()) {
        return std::nullopt;
    }
    return exchangeBase_ + static_cast<std::size_t>(after - exchanges_.begin() - 1);
}

std::size_t RecordingAnalysis::endRow(std::size_t exchange) const {
    const std::size_t next = exchange + 1 - exchangeBase_;
    return next < exchanges_.size() ? exchanges_[next].commandRow : rowBase_ + rows_.size();
}

std::size_t RecordingAnalysis::settledExchanges() const {
    return exchangeBase_ + exchanges_.size() - (state_ == State::Idle || exchanges_.empty() ? 0 : 1);
}

void RecordingAnalysis::forgetSettled() {
    findings_.clear();
    const std::size_t keep = settledExchanges() - exchangeBase_;
    // A silence still running names the exchange it started with when it ends.
    for (Silence& s : silence_) {
        if (s.since >= 0 && !s.kept && s.exchange >= exchangeBase_ && s.exchange < exchangeBase_ + keep) {
            const ExchangeBytes b = bytes(s.exchange);
            s.keptBytes.assign(b.command.begin(), b.command.end());
            s.kept = exchanges_[s.exchange - exchangeBase_];
        }
    }
    const std::size_t rowEnd =
        keep < exchanges_.size() ? exchanges_[keep].commandRow : rowBase_ + rows_.size();
    const std::size_t byteEnd =
        keep < exchanges_.size() ? exchanges_[keep].firstByte : byteBase_ + bytes_.size();
    exchanges_.erase(exchanges_.begin(), exchanges_.begin() + static_cast<std::ptrdiff_t>(keep));
    exchangeBase_ += keep;
    DropHeldBefore(rows_, rowBase_, rowEnd, bytes_, byteBase_, byteEnd);
}

std::unique_ptr<RecordingAnalysis> AnalyseMdbRecords(std::span<const CaptureRecord> records) {
    auto analysis = std::make_unique<RecordingAnalysis>();
    for (const CaptureRecord& r : records) {
        analysis->add(r);
    }
    analysis->finish();
    return analysis;
}

} // namespace tolvan::monitor::analysis
