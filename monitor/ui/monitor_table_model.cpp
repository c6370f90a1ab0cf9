#include "monitor/ui/monitor_table_model.h"

namespace tolvan::monitor::ui {

MonitorTableModel::MonitorTableModel(MonitorDisplay& display, QObject* parent)
    : QAbstractTableModel(parent), display_(display) {}

int MonitorTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(display_.rowCount());
}

int MonitorTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kDisplayColumns + 1;
}

QVariant MonitorTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    // A meaning wider than its column reads in full as the tooltip.
    if (index.column() == kMeaningColumn && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
        return meanings_ ? QString::fromStdString(meanings_->meaning(static_cast<std::size_t>(index.row())))
                         : QString();
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    return QString::fromStdString(
        display_.text(static_cast<std::size_t>(index.row()), static_cast<DisplayColumn>(index.column())));
}

QVariant MonitorTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 &&
        section < headings_.size()) {
        return headings_.at(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void MonitorTableModel::setHeadings(const QStringList& headings) {
    headings_ = headings;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, kMeaningColumn);
}

void MonitorTableModel::append(const MonitorRows& rows, const std::vector<CodedRecord>& coded) {
    if (rows.size() == 0) {
        display_.append(rows, coded);
        return;
    }
    meanings_.reset(); // new rows: read again when the recording stops
    const int first = static_cast<int>(display_.rowCount());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    display_.append(rows, coded);
    endInsertRows();
}

void MonitorTableModel::setMeanings(std::unique_ptr<const analysis::RowMeanings> meanings) {
    meanings_ = std::move(meanings);
    if (display_.rowCount() > 0) {
        Q_EMIT dataChanged(index(0, kMeaningColumn),
                           index(static_cast<int>(display_.rowCount()) - 1, kMeaningColumn),
                           {Qt::DisplayRole});
    }
}

void MonitorTableModel::clearAll() {
    beginResetModel();
    meanings_.reset();
    display_.clear();
    endResetModel();
}

void MonitorTableModel::clearRecords() {
    beginResetModel();
    meanings_.reset();
    display_.clearRecords();
    endResetModel();
}

void MonitorTableModel::markChanged(std::size_t row) {
    const QModelIndex cell = index(static_cast<int>(row), static_cast<int>(DisplayColumn::Marking));
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

void MonitorTableModel::marksChanged() {
    if (display_.rowCount() == 0) {
        return;
    }
    const int column = static_cast<int>(DisplayColumn::Marking);
    Q_EMIT dataChanged(index(0, column), index(static_cast<int>(display_.rowCount()) - 1, column),
                       {Qt::DisplayRole});
}

} // namespace tolvan::monitor::ui
