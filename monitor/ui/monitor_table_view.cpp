#include "monitor/ui/monitor_table_view.h"

#include "monitor/monitor_display.h"
#include "monitor/ui/monitor_table_model.h"

#include <algorithm>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>

namespace tolvan::monitor::ui {

MonitorTableView::MonitorTableView(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(false);
    setAlternatingRowColors(false);
    verticalHeader()->hide();
    // Fixed heights and widths: nothing is measured per row, whatever the row count.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(true);
    setFont(QFont(QStringLiteral("Monospace"), 9));
}

void MonitorTableView::setRowModel(MonitorTableModel* model) {
    rows_ = model;
    setModel(model);
}

std::size_t MonitorTableView::firstRowOf(int line) const {
    return rows_ != nullptr ? rows_->rowsOfLine(line).front() : static_cast<std::size_t>(line);
}

int MonitorTableView::lineOf(std::size_t row) const {
    if (rows_ == nullptr) {
        return static_cast<int>(row);
    }
    // A row the filter hides goes to the next line shown.
    return rows_->lineOfRow(row).value_or(std::max(0, model()->rowCount() - 1));
}

void MonitorTableView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        if (onCopy) {
            onCopy();
        }
        return;
    }
    if (event->button() == Qt::LeftButton && cell.isValid() &&
        cell.column() == static_cast<int>(DisplayColumn::Marking)) {
        if (onMarkClicked) {
            onMarkClicked(firstRowOf(cell.row()));
        }
        return;
    }
    QTableView::mousePressEvent(event);
}

std::vector<std::size_t> MonitorTableView::selectedRowList() const {
    std::vector<std::size_t> rows;
    if (selectionModel() == nullptr) {
        return rows;
    }
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int line = range.top(); line <= range.bottom(); ++line) {
            if (rows_ == nullptr) {
                rows.push_back(static_cast<std::size_t>(line));
                continue;
            }
            const std::vector<std::size_t> shown = rows_->rowsOfLine(line); // a folded line: its run
            rows.insert(rows.end(), shown.begin(), shown.end());
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::optional<std::size_t> MonitorTableView::firstSelectedRow() const {
    std::optional<std::size_t> first;
    if (selectionModel() == nullptr) {
        return first;
    }
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        const std::size_t top = firstRowOf(range.top());
        if (!first || top < *first) {
            first = top;
        }
    }
    return first;
}

void MonitorTableView::selectRows(const std::vector<std::size_t>& shownRows) {
    std::vector<std::size_t> rows; // the lines that show them
    rows.reserve(shownRows.size());
    for (const std::size_t row : shownRows) {
        const auto line = static_cast<std::size_t>(lineOf(row));
        if (rows.empty() || rows.back() != line) {
            rows.push_back(line);
        }
    }
    QItemSelection selection;
    const int last = model()->columnCount() - 1;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t end = i + 1; // runs of neighbouring rows become one range
        while (end < rows.size() && rows[end] == rows[end - 1] + 1) {
            ++end;
        }
        selection.select(model()->index(static_cast<int>(rows[i]), 0),
                         model()->index(static_cast<int>(rows[end - 1]), last));
        i = end;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void MonitorTableView::selectOnly(std::size_t row) {
    selectRows({row});
    selectionModel()->setCurrentIndex(model()->index(lineOf(row), 0), QItemSelectionModel::NoUpdate);
}

std::size_t MonitorTableView::topRow() const {
    const int line = rowAt(0);
    return line < 0 ? 0 : firstRowOf(line);
}

void MonitorTableView::setTopRow(std::size_t row) {
    verticalScrollBar()->setValue(lineOf(row));
}

void MonitorTableView::setWidthHint(int width) {
    widthHint_ = width;
    updateGeometry();
}

QSize MonitorTableView::sizeHint() const {
    QSize hint = QTableView::sizeHint();
    hint.setWidth(std::max(hint.width(), widthHint_));
    return hint;
}

} // namespace tolvan::monitor::ui
