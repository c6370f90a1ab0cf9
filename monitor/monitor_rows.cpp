#include "monitor/monitor_rows.h"

namespace tolvan::monitor {

std::string LineText(std::span<const LineByte> line) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(line.size() * 4);
    for (const LineByte b : line) {
        out.push_back(kHex[(b >> 4) & 0x0F]);
        out.push_back(kHex[b & 0x0F]);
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
    row.byteCount = static_cast<std::uint32_t>(line.size());
    row.column = column;
    row.response = times.response;
    row.responseStatus = times.record.status;
    row.responseTime = times.record.time;
    row.hasAbsolute = times.absolute.has_value();
    row.absolute = times.absolute.value_or(0);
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

std::string MonitorRows::lineText(const Row& row) const {
    return LineText(std::span<const LineByte>(bytes_).subspan(row.firstByte, row.byteCount));
}

std::string MonitorRows::masterText(std::size_t row) const {
    return rows_[row].column == Column::Master ? lineText(rows_[row]) : std::string{};
}

std::string MonitorRows::slaveText(std::size_t row) const {
    return rows_[row].column == Column::Slave ? lineText(rows_[row]) : std::string{};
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
    return rows_[row].hasAbsolute ? AbsoluteTimeText(rows_[row].absolute) : std::string{};
}

} // namespace tolvan::monitor
