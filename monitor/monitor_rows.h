#pragma once

#include "monitor/capture_record.h"
#include "monitor/monitor_times.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvan::monitor {

enum class Column : std::uint8_t { Master, Slave };
enum class ResponseKind : std::uint8_t { Empty, Blank, Record, TimeError, CheckError };

// A byte of a row line: the value, and bit 8 for the ninth-bit star.
using LineByte = std::uint16_t;
inline constexpr LineByte kStar = 0x100;

struct RowTimes {
    ResponseKind response = ResponseKind::Empty;
    CaptureRecord record; // the record whose gap is shown, for ResponseKind::Record
    std::optional<MicroSeconds> absolute;
};

// The display rows of a recording, held compactly (bytes and times, not texts) so a day of
// traffic fits in memory; the five column texts are formatted when asked for.
class MonitorRows {
public:
    void append(Column column, std::span<const LineByte> line, const RowTimes& times);
    void clear();
    // Appends the rows of from starting at first (a chunk of a recording or a load).
    void appendRows(const MonitorRows& from, std::size_t first = 0);
    // Room for a recording of known size, so appending never moves what is already held.
    void reserve(std::size_t rows, std::size_t bytes);
    // Room for the rows of that many more records (a row holds at least one record, mostly more).
    void reserveForRecords(std::size_t records);

    [[nodiscard]] std::size_t size() const { return rows_.size(); }
    [[nodiscard]] std::string masterText(std::size_t row) const;
    [[nodiscard]] std::string slaveText(std::size_t row) const;
    [[nodiscard]] std::string responseText(std::size_t row) const;
    [[nodiscard]] std::string absoluteText(std::size_t row) const;
    [[nodiscard]] Column column(std::size_t row) const { return rows_[row].column; }

private:
    static constexpr MicroSeconds kNoAbsolute = -1;
    // Sixteen bytes: a million-record replay writes some 430,000 of them. A row's bytes run up to
    // the next row's first byte (the end of the store for the last row).
    struct Row {
        std::uint32_t firstByte = 0;
        Column column = Column::Master;
        ResponseKind response = ResponseKind::Empty;
        std::uint8_t responseStatus = 0;
        std::uint8_t responseTime = 0;
        MicroSeconds absolute = kNoAbsolute;
    };
    static_assert(sizeof(Row) == 16);
    [[nodiscard]] std::string lineText(std::size_t row) const;

    std::vector<Row> rows_;
    std::vector<LineByte> bytes_;
};

// The line as shown: each byte as two lowercase hex digits, "*" after a ninth-bit byte, a blank.
[[nodiscard]] std::string LineText(std::span<const LineByte> line);

} // namespace tolvan::monitor
