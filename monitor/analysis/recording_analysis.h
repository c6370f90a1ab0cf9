#pragma once

#include "monitor/analysis/bus_exchange.h"
#include "monitor/analysis/device_scales.h"
#include "monitor/analysis/findings.h"
#include "monitor/monitor_rows.h"
#include "monitor/row_builder.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvan::monitor::analysis {

// An MDB recording read for its meaning: the display rows the monitor shows, the exchanges with
// the rows they start, and the timing and protocol findings. Records go in oldest first; texts
// are made only when asked for. A recording read as a stream forgets what was settled after each
// part (forgetSettled); rows and exchanges keep their numbers, the vectors hold the part still
// held, from firstRow() and firstExchange() on.
class RecordingAnalysis {
public:
    RecordingAnalysis();
    RecordingAnalysis(const RecordingAnalysis&) = delete;
    RecordingAnalysis& operator=(const RecordingAnalysis&) = delete;

    void add(const CaptureRecord& record);
    // Closes the last exchange; call once after the last record.
    void finish();

    [[nodiscard]] const MonitorRows& rows() const { return rows_; }
    [[nodiscard]] const std::vector<Exchange>& exchanges() const { return exchanges_; }
    [[nodiscard]] const std::vector<Finding>& findings() const { return findings_; }
    // Exchange number i: one still held, or the one a silence that was reported started with.
    [[nodiscard]] const Exchange& exchange(std::size_t i) const;
    [[nodiscard]] ExchangeBytes bytes(std::size_t exchange) const;
    [[nodiscard]] const DeviceScales& scales(std::size_t exchange) const;
    [[nodiscard]] std::string meaning(std::size_t exchange) const;
    // The exchange a display row belongs to; none for the rows before the first address byte.
    [[nodiscard]] std::optional<std::size_t> exchangeOfRow(std::size_t row) const;
    // The rows [first, end) of an exchange.
    [[nodiscard]] std::size_t endRow(std::size_t exchange) const;

    // Forgets the findings so far and the rows, exchanges and bytes before the exchange still
    // open (all of them after finish()): what a stream's reader has taken already.
    void forgetSettled();
    [[nodiscard]] std::size_t firstRow() const { return rowBase_; }
    [[nodiscard]] std::size_t firstExchange() const { return exchangeBase_; }
    // Exchanges closed (answered, replied to or given up): all but an open last one.
    [[nodiscard]] std::size_t settledExchanges() const;

private:
    enum class State : std::uint8_t { Idle, Command, Answer, Answered, Retransmission, Replied };
    struct Silence {
        bool answeredOnce = false;
        MicroSeconds since = -1;
        std::uint32_t row = 0;
        std::uint32_t exchange = 0;
        // The exchange it started with, kept once forgotten: its finding names it.
        std::optional<Exchange> kept;
        std::vector<std::uint8_t> keptBytes;
    };

    void openExchange(const CaptureRecord& record);
    void closeExchange(bool recordingEnded = false);
    void addByte(const CaptureRecord& record, std::uint32_t row, bool answer);
    void note(FindingKind kind, std::uint32_t row, std::int64_t measured = 0, std::int64_t limit = 0);
    void checkSilence(const Exchange& e);
    [[nodiscard]] std::int64_t nonResponseLimitUs(std::uint8_t address) const;

    MonitorRows rows_;
    RowBuilder builder_;
    std::vector<Exchange> exchanges_;
    std::vector<std::uint8_t> bytes_;
    std::vector<DeviceScales> scales_;
    std::vector<Finding> findings_;
    std::array<Silence, 32> silence_{};
    State state_ = State::Idle;
    bool retRequested_ = false;
    std::uint32_t retRow_ = kNoRow;
    std::size_t rowBase_ = 0;
    std::size_t exchangeBase_ = 0;
    std::size_t byteBase_ = 0;
};

[[nodiscard]] std::unique_ptr<RecordingAnalysis> AnalyseMdbRecords(std::span<const CaptureRecord> records);

} // namespace tolvan::monitor::analysis
