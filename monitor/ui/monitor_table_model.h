#pragma once

#include "monitor/analysis/row_meanings.h"
#include "monitor/monitor_display.h"

#include <memory>

#include <QAbstractTableModel>

namespace tolvan::monitor::ui {

// The five columns over the display's compact rows, and a sixth with the meaning of the rows that
// start an exchange: texts are made only for the rows on screen, so a million rows cost no more
// than a screenful.
class MonitorTableModel : public QAbstractTableModel {
public:
    static constexpr int kMeaningColumn = kDisplayColumns;

    MonitorTableModel(MonitorDisplay& display, QObject* parent);

    [[nodiscard]] int rowCount(const QModelIndex& parent) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setHeadings(const QStringList& headings);
    // Adds rows and coded lines at the end.
    void append(const MonitorRows& rows, const std::vector<CodedRecord>& coded);
    // Clear data, or a recording that starts again.
    void clearAll();
    void clearRecords();
    // The Marking column of a row changed.
    void markChanged(std::size_t row);
    void marksChanged();
    // The meanings of the shown rows; none while recording or when they do not match.
    void setMeanings(std::unique_ptr<const analysis::RowMeanings> meanings);
    [[nodiscard]] const analysis::RowMeanings* meanings() const { return meanings_.get(); }

private:
    MonitorDisplay& display_;
    QStringList headings_;
    std::unique_ptr<const analysis::RowMeanings> meanings_;
};

} // namespace tolvan::monitor::ui
