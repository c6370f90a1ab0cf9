#include "monitor/ui/monitor_table_view.h"

#include "monitor/monitor_display.h"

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
            onMarkClicked(static_cast<std::size_t>(cell.row()));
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
        for (int row = range.top(); row <= range.bottom(); ++row) {
            rows.push_back(static_cast<std::size_t>(row));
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
        const auto top = static_cast<std::size_t>(range.top());
        if (!first || top < *first) {
            first = top;
        }
    }
    return first;
}

void MonitorTableView::selectRows(const std::vector<std::size_t>& rows) {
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
    selectionModel()->setCurrentIndex(model()->index(static_cast<int>(row), 0),
                                      QItemSelectionModel::NoUpdate);
}

std::size_t MonitorTableView::topRow() const {
    const int row = rowAt(0);
    return row < 0 ? 0 : static_cast<std::size_t>(row);
}

void MonitorTableView::setTopRow(std::size_t row) {
    verticalScrollBar()->setValue(static_cast<int>(row));
}

} // namespace tolvan::monitor::ui
