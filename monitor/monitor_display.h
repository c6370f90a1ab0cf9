#pragma once

#include "monitor/capture_record.h"
#include "monitor/monitor_file.h"
#include "monitor/monitor_marks.h"
#include "monitor/monitor_rows.h"
#include "monitor/monitor_variant.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvan::monitor {

// The five columns of the monitor dialog.
enum class DisplayColumn { Master = 0, Slave = 1, Response = 2, Marking = 3, Absolute = 4 };
inline constexpr int kDisplayColumns = 5;

struct SearchOutcome {
    std::optional<std::size_t> row; // the row to select and show as the tenth visible one
    int message = 0;                // MainText to show, 0 none
    bool warning = false;           // the message's icon: warning, else information
    bool keepSelection = false;     // the selection before the search stays
};

// What the monitor dialog shows and keeps between recordings: the rows, the coded lines behind
// them, the marks, the remarks, the date line and the file path. Qt-free; the dialog's table
// model reads it and the dialog's buttons act on it. Selections are passed in ascending order.
class MonitorDisplay {
public:
    explicit MonitorDisplay(MonitorVariant variant) : variant_(variant) {}

    // Clear data: rows, coded lines, marks and remarks go; the date line and the path too.
    void clear();
    // A recording that starts again: rows, coded lines and marks go; the rest stays.
    void clearRecords();
    void append(const MonitorRows& rows, const std::vector<CodedRecord>& coded);
    // Room for a load of that many records, taken before its rows arrive.
    void reserve(std::size_t records);

    [[nodiscard]] std::size_t rowCount() const { return rows_.size(); }
    [[nodiscard]] std::string text(std::size_t row, DisplayColumn column) const;
    [[nodiscard]] const MonitorRows& rows() const { return rows_; }
    [[nodiscard]] const std::vector<CodedRecord>& coded() const { return coded_; }
    [[nodiscard]] MonitorVariant variant() const { return variant_; }

    // A click into the Marking column.
    MonitorMarks::Toggle toggleMark(std::size_t row) { return marks_.toggle(row); }
    void clearMarks() { marks_.clear(); }
    [[nodiscard]] const MonitorMarks& marks() const { return marks_; }

    // Go (from the first row) and Next (after the first selected row), on Master or Slave.
    [[nodiscard]] SearchOutcome searchGo(Column column, const std::string& text) const;
    [[nodiscard]] SearchOutcome searchNext(Column column, const std::string& text,
                                           std::optional<std::size_t> firstSelected) const;

    // The clipboard text of the selected rows; empty when nothing is selected.
    [[nodiscard]] std::string copyText(std::span<const std::size_t> selected) const;

    void setRemarks(std::string remarks) { remarks_ = std::move(remarks); }
    [[nodiscard]] const std::string& remarks() const { return remarks_; }
    void setDateLine(std::string line) { dateLine_ = std::move(line); }
    [[nodiscard]] const std::string& dateLine() const { return dateLine_; }
    void setFilePath(std::string path) { filePath_ = std::move(path); }
    [[nodiscard]] const std::string& filePath() const { return filePath_; }

    // The bytes of the monitor file Save writes.
    [[nodiscard]] std::string monitorFileBytes() const;

private:
    MonitorVariant variant_;
    MonitorRows rows_;
    std::vector<CodedRecord> coded_;
    MonitorMarks marks_;
    std::string remarks_;
    std::string dateLine_;
    std::string filePath_;
};

} // namespace tolvan::monitor
