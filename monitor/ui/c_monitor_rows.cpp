// Search, marks and copy on the rows of the monitor dialog.
#include "monitor/row_search.h"
#include "monitor/ui/c_monitor.h"
#include "monitor/ui/monitor_table_model.h"
#include "monitor/ui/monitor_table_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>

namespace tolvan::monitor::ui {
namespace {

constexpr int kCopiedText = 160;

} // namespace

void CMonitor::search(bool next) {
    const Column column = slave_->isChecked() ? Column::Slave : Column::Master;
    const std::string wanted = searchText_->text().toStdString();
    const QItemSelection before = table_->selectionModel()->selection();
    const SearchOutcome outcome = next ? display_.searchNext(column, wanted, table_->firstSelectedRow())
                                       : display_.searchGo(column, wanted);
    if (outcome.row) {
        table_->selectOnly(*outcome.row);
        table_->setTopRow(TopRowFor(*outcome.row));
    } else if (!outcome.keepSelection) {
        table_->clearSelection();
    }
    if (outcome.message != 0) {
        message(outcome.message, outcome.warning ? QMessageBox::Warning : QMessageBox::Information);
        if (outcome.keepSelection) {
            table_->selectionModel()->select(before, QItemSelectionModel::ClearAndSelect);
        }
    }
}

void CMonitor::markClicked(std::size_t row) {
    if (running_) {
        return;
    }
    if (display_.toggleMark(row) == MonitorMarks::Toggle::Full) {
        message(kMarksFullText, QMessageBox::Warning);
        return;
    }
    model_->markChanged(row);
}

void CMonitor::jumpToMark(bool up) {
    const std::size_t top = table_->topRow();
    const auto row = up ? display_.marks().above(top) : display_.marks().below(top);
    if (row) {
        table_->setTopRow(*row);
    }
}

void CMonitor::copySelection() {
    if (running_) {
        return;
    }
    const std::vector<std::size_t> rows = table_->selectedRowList();
    if (rows.empty()) {
        return;
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(display_.copyText(rows)));
    message(kCopiedText, QMessageBox::Information);
}

} // namespace tolvan::monitor::ui
