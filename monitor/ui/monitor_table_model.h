#pragma once

#include "monitor/analysis/row_folding.h"
#include "monitor/analysis/row_meanings.h"
#include "monitor/monitor_display.h"

#include <memory>
#include <optional>
#include <vector>

#include <QAbstractTableModel>

namespace tolvan::monitor::ui {

// The five columns over the display's compact rows, and a sixth with the meaning of the rows that
// start an exchange: texts are made only for the rows on screen, so a million rows cost no more
// than a screenful. With a row map the model shows lines instead of rows: the rows a filter lets
// through, and runs of idle polls folded into one line that shows the run's first row.
class MonitorTableModel : public QAbstractTableModel {
public:
    static constexpr int kMeaningColumn = kDisplayColumns;

    MonitorTableModel(MonitorDisplay& display, QObject* parent);

    [[nodiscard]] int rowCount(const QModelIndex& parent) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setHeadings(const QStringList& headings);
    // Meanings and folded lines in German.
    void setGerman(bool german) { german_ = german; }
    // Adds rows and coded lines at the end.
    void append(const MonitorRows& rows, const std::vector<CodedRecord>& coded);
    // Clear data, or a recording that starts again.
    void clearAll();
    void clearRecords();
    // The Marking column of a row changed.
    void markChanged(std::size_t row);
    void marksChanged();
    // The meanings of the shown rows; none while recording or when they do not match.
    void setMeanings(std::shared_ptr<const analysis::RowMeanings> meanings);
    [[nodiscard]] const analysis::RowMeanings* meanings() const { return meanings_.get(); }

    // Shows these lines (in row order) instead of every row; none shows every row again.
    void showLines(std::optional<std::vector<analysis::FoldLine>> lines);
    // Gives a folded line its rows back.
    void unfold(int line);
    [[nodiscard]] bool mapped() const { return lines_.has_value(); }
    [[nodiscard]] const analysis::FoldLine* line(int line) const;
    // The display rows a line shows.
    [[nodiscard]] std::vector<std::size_t> rowsOfLine(int line) const;
    // The line that shows a display row, else the next shown line; none past the last.
    [[nodiscard]] std::optional<int> lineOfRow(std::size_t row) const;

private:
    MonitorDisplay& display_;
    QStringList headings_;
    std::shared_ptr<const analysis::RowMeanings> meanings_;
    std::optional<std::vector<analysis::FoldLine>> lines_;
    bool german_ = false;
    [[nodiscard]] QString shownText(const std::string& english) const;
    [[nodiscard]] std::size_t rowOfLine(int line) const;
    void dropLines();
};

} // namespace tolvan::monitor::ui
