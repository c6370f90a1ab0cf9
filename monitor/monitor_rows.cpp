#include "monitor/monitor_rows.h"

#include "platform/hex_text.h"

#include <algorithm>

namespace tolvan::monitor {

std::string LineText(std::span<const LineByte> line) {
    std::string out;
    out.reserve(line.size() * 4);
    for (const LineByte b : line) {
        platform::AppendHexByte(out, static_cast<std::uint8_t>(b & 0xFFU), platform::HexCase::Lower);
        if ((b & kStar) != 0) {
            out.push_back('*');
        }
        out.push_back(' ');
    }
    return out;
}

void MonitorRows::append(Column column, std::span<const LineByte> line, const RowTimes& times) {
    Row row;
    row.firstByte = static_cast<std::uint32_t>(bytes_.size());
    row.column = column;
    row.response = times.response;
    row.responseStatus = times.record.status;
    row.responseTime = times.record.time;
    row.absolute = times.absolute.value_or(kNoAbsolute);
    bytes_.insert(bytes_.end(), line.begin(), line.end());
    rows_.push_back(row);
}

void MonitorRows::clear() {
    rows_.clear();
    bytes_.clear();
}

void MonitorRows::appendRows(const MonitorRows& from, std::size_t first) {
    if (first >= from.rows_.size()) {
        return;
    }
    const std::uint32_t fromByte = from.rows_[first].firstByte;
    const auto shift = static_cast<std::uint32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), from.bytes_.begin() + fromByte, from.bytes_.end());
    for (std::size_t i = first; i < from.rows_.size(); ++i) {
        Row row = from.rows_[i];
        row.firstByte = row.firstByte - fromByte + shift;
        rows_.push_back(row);
    }
}

void MonitorRows::reserve(std::size_t rows, std::size_t bytes) {
    rows_.reserve(rows);
    bytes_.reserve(bytes);
}

void MonitorRows::reserveForRecords(std::size_t records) {
    // Never less than twice the room held, so repeated calls still grow geometrically.
    const auto grow = [](auto& v, std::size_t needed) {
        if (needed > v.capacity()) {
            v.reserve(std::max(needed, v.capacity() * 2));
        }
    };
    grow(rows_, rows_.size() + records + records / 8);
    grow(bytes_, bytes_.size() + records);
}

std::string MonitorRows::lineText(std::size_t row) const {
    const std::size_t first = rows_[row].firstByte;
    const std::size_t end = row + 1 < rows_.size() ? rows_[row + 1].firstByte : bytes_.size();
    return LineText(std::span<const LineByte>(bytes_).subspan(first, end - first));
}

std::string MonitorRows::masterText(std::size_t row) const {
    return rows_[row].column == Column::Master ? lineText(row) : std::string{};
}

std::string MonitorRows::slaveText(std::size_t row) const {
    return rows_[row].column == Column::Slave ? lineText(row) : std::string{};
}

std::string MonitorRows::responseText(std::size_t row) const {
    const Row& r = rows_[row];
    switch (r.response) {
    case ResponseKind::Blank:
        return " ";
    case ResponseKind::Record:
        return ResponseText(CaptureRecord{r.responseStatus, r.responseTime, 0});
    case ResponseKind::TimeError:
        return "time err";
    case ResponseKind::CheckError:
        return "check err";
    case ResponseKind::Empty:
        break;
    }
    return {};
}

std::string MonitorRows::absoluteText(std::size_t row) const {
    return rows_[row].absolute != kNoAbsolute ? AbsoluteTimeText(rows_[row].absolute) : std::string{};
}

} // namespace tolvan::monitor
