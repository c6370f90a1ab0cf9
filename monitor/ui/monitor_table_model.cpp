#include "monitor/ui/monitor_table_model.h"

#include "monitor/analysis/german_texts.h"

#include <algorithm>

#include <QFont>

namespace tolvan::monitor::ui {

MonitorTableModel::MonitorTableModel(MonitorDisplay& display, QObject* parent)
    : QAbstractTableModel(parent), display_(display) {}

int MonitorTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return static_cast<int>(lines_ ? lines_->size() : display_.rowCount());
}

int MonitorTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kDisplayColumns + 1;
}

QVariant MonitorTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const analysis::FoldLine* folded = lines_ ? &(*lines_)[static_cast<std::size_t>(index.row())] : nullptr;
    if (folded != nullptr && !folded->folded()) {
        folded = nullptr;
    }
    if (folded != nullptr && role == Qt::FontRole) {
        QFont italic;
        italic.setItalic(true);
        return italic;
    }
    const std::size_t row = rowOfLine(index.row());
    // A meaning wider than its column reads in full as the tooltip.
    if (index.column() == kMeaningColumn && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
        if (folded != nullptr) {
            return shownText(analysis::FoldText(*folded));
        }
        return meanings_ ? shownText(meanings_->meaning(row)) : QString();
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    return QString::fromStdString(display_.text(row, static_cast<DisplayColumn>(index.column())));
}

QString MonitorTableModel::shownText(const std::string& english) const {
    return german_ ? QString::fromStdString(analysis::GermanText(english)) : QString::fromStdString(english);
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
    dropLines();
    const int first = static_cast<int>(display_.rowCount());
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    display_.append(rows, coded);
    endInsertRows();
}

void MonitorTableModel::setMeanings(std::shared_ptr<const analysis::RowMeanings> meanings) {
    dropLines();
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
    lines_.reset();
    display_.clear();
    endResetModel();
}

void MonitorTableModel::clearRecords() {
    beginResetModel();
    meanings_.reset();
    lines_.reset();
    display_.clearRecords();
    endResetModel();
}

void MonitorTableModel::markChanged(std::size_t row) {
    const std::optional<int> line = lineOfRow(row);
    if (!line || rowOfLine(*line) != row) {
        return; // not on show
    }
    const QModelIndex cell = index(*line, static_cast<int>(DisplayColumn::Marking));
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

void MonitorTableModel::marksChanged() {
    if (rowCount(QModelIndex()) == 0) {
        return;
    }
    const int column = static_cast<int>(DisplayColumn::Marking);
    Q_EMIT dataChanged(index(0, column), index(rowCount(QModelIndex()) - 1, column), {Qt::DisplayRole});
}

void MonitorTableModel::showLines(std::optional<std::vector<analysis::FoldLine>> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

void MonitorTableModel::dropLines() {
    if (lines_) {
        showLines(std::nullopt);
    }
}

void MonitorTableModel::unfold(int line) {
    const analysis::FoldLine* folded = this->line(line);
    if (folded == nullptr || !folded->folded()) {
        return;
    }
    const int added = static_cast<int>(folded->rowCount) - 1;
    beginInsertRows(QModelIndex(), line + 1, line + added);
    analysis::UnfoldLine(*lines_, static_cast<std::size_t>(line));
    endInsertRows();
    Q_EMIT dataChanged(index(line, 0), index(line, kMeaningColumn));
}

const analysis::FoldLine* MonitorTableModel::line(int line) const {
    if (!lines_ || line < 0 || static_cast<std::size_t>(line) >= lines_->size()) {
        return nullptr;
    }
    return &(*lines_)[static_cast<std::size_t>(line)];
}

std::size_t MonitorTableModel::rowOfLine(int line) const {
    return lines_ ? (*lines_)[static_cast<std::size_t>(line)].firstRow : static_cast<std::size_t>(line);
}

std::vector<std::size_t> MonitorTableModel::rowsOfLine(int line) const {
    const std::size_t first = rowOfLine(line);
    const analysis::FoldLine* l = this->line(line);
    std::vector<std::size_t> rows(l != nullptr ? l->rowCount : 1);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        rows[k] = first + k;
    }
    return rows;
}

std::optional<int> MonitorTableModel::lineOfRow(std::size_t row) const {
    if (!lines_) {
        return row < display_.rowCount() ? std::optional<int>(static_cast<int>(row)) : std::nullopt;
    }
    // The first line that ends after the row.
    const auto it =
        std::lower_bound(lines_->begin(), lines_->end(), row, [](const analysis::FoldLine& l, std::size_t r) {
            return l.firstRow + l.rowCount <= r;
        });
    if (it == lines_->end()) {
        return std::nullopt;
    }
    return static_cast<int>(it - lines_->begin());
}

} // namespace tolvan::monitor::ui
