#include "monitor/ui/monitor_table_model.h"

namespace tolvan::monitor::ui {

MonitorTableModel::MonitorTableModel(MonitorDisplay& display, QObject* parent)
    : QAbstractTableModel(parent), display_(display) {}

int MonitorTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(display_.rowCount());
}

int MonitorTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kDisplayColumns;
}

QVariant MonitorTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) {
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
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, kDisplayColumns - 1);
}

void MonitorTableModel::append(const MonitorRows& rows, const std::vector<CodedRecord>& coded) {
    if (rows.size() == 0) {
        display_.append(rows, coded);
        return;
    }
    const int first = static_cast<int>(display_.rowCount());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    display_.append(rows, coded);
    endInsertRows();
}

void MonitorTableModel::clearAll() {
    beginResetModel();
    display_.clear();
    endResetModel();
}

void MonitorTableModel::clearRecords() {
    beginResetModel();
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
