#include "monitor/monitor_display.h"

#include "monitor/copy_text.h"
#include "monitor/row_search.h"

namespace tolvan::monitor {

void MonitorDisplay::clear() {
    rows_.clear();
    coded_.clear();
    marks_.clear();
    remarks_.clear();
    dateLine_.clear();
    filePath_.clear();
}

void MonitorDisplay::clearRecords() {
    rows_.clear();
    coded_.clear();
    marks_.clear();
}

void MonitorDisplay::reserve(std::size_t records) {
    // A record gives at most one byte and, with the rare empty rows, about one row.
    rows_.reserve(records + records / 8, records);
    coded_.reserve(records);
}

void MonitorDisplay::append(const MonitorRows& rows, const std::vector<CodedRecord>& coded) {
    rows_.appendRows(rows);
    coded_.insert(coded_.end(), coded.begin(), coded.end());
}

std::string MonitorDisplay::text(std::size_t row, DisplayColumn column) const {
    if (row >= rows_.size()) {
        return {};
    }
    switch (column) {
    case DisplayColumn::Master:
        return rows_.masterText(row);
    case DisplayColumn::Slave:
        return rows_.slaveText(row);
    case DisplayColumn::Response:
        return rows_.responseText(row);
    case DisplayColumn::Marking:
        return marks_.text(row);
    case DisplayColumn::Absolute:
        return rows_.absoluteText(row);
    }
    return {};
}

SearchOutcome MonitorDisplay::searchGo(Column column, const std::string& text) const {
    if (text.empty()) {
        return {std::nullopt, kSearchEmptyText, true, true};
    }
    if (const auto row = SearchGo(rows_, column, text)) {
        return {row, 0, false, false};
    }
    return {std::nullopt, kSearchNotFoundText, true, false};
}

SearchOutcome MonitorDisplay::searchNext(Column column, const std::string& text,
                                         std::optional<std::size_t> firstSelected) const {
    if (text.empty()) {
        return {std::nullopt, kSearchEmptyText, false, true};
    }
    if (const auto row = SearchNext(rows_, column, text, firstSelected)) {
        return {row, 0, false, false};
    }
    if (firstSelected) {
        return {std::nullopt, kSearchNoMoreText, false, true};
    }
    return {std::nullopt, kSearchNotFoundText, true, false};
}

std::string MonitorDisplay::copyText(std::span<const std::size_t> selected) const {
    if (selected.empty()) {
        return {};
    }
    return CopyText(rows_, selected);
}

std::string MonitorDisplay::monitorFileBytes() const {
    return MonitorFileBytes(variant_, MonitorRecording{remarks_, dateLine_, coded_});
}

} // namespace tolvan::monitor
