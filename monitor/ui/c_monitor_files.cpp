// Save, load, remarks and the printed report of the monitor dialog.
#include "app/text_tables.h"
#include "kit/ui/message_box.h"
#include "monitor/monitor_date_line.h"
#include "monitor/ui/c_monitor.h"
#include "monitor/ui/c_remark.h"
#include "monitor/ui/c_textrange.h"
#include "monitor/ui/file_name_prompt.h"
#include "monitor/ui/monitor_load_thread.h"
#include "monitor/ui/monitor_report_printer.h"
#include "monitor/ui/monitor_table_model.h"
#include "monitor/ui/monitor_table_view.h"
#include "monitor/ui/report_job.h"
#include "platform/file_io.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>

namespace tolvan::monitor::ui {
namespace {

constexpr int kMessageCaption = 74;
constexpr int kFileSavedText = 97;
constexpr int kSaveCancelledText = 98;
constexpr int kCannotOpenText = 103;
constexpr int kLoadedText = 157;

std::filesystem::path LocalPath(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

} // namespace

void CMonitor::save() {
    if (running_ || loading()) {
        return;
    }
    const QString path = AskFileName(this, FilePurpose::SaveMonitor);
    if (path.isEmpty()) {
        message(kSaveCancelledText, QMessageBox::Critical);
        return;
    }
    // The file is formatted and written on the bus thread, which is idle between recordings.
    auto recording = std::make_shared<MonitorRecording>(
        MonitorRecording{display_.remarks(), display_.dateLine(), display_.coded()});
    auto written = std::make_shared<platform::WriteStatus>(platform::WriteStatus::Failed);
    const MonitorVariant variant = variant_;
    saving_ = true;
    enableFileButtons();
    runOnBus(
        [recording, written, variant, file = LocalPath(path)](mdb::Bus&) {
            *written = platform::WriteFileAtomically(file, MonitorFileBytes(variant, *recording));
        },
        [this, written, path] {
            saving_ = false;
            enableFileButtons();
            if (*written != platform::WriteStatus::Ok) {
                app::ui::ShowMessage(this, QStringLiteral("The file %1 could not be created.").arg(path),
                                     QStringLiteral("Error"), QMessageBox::Critical);
                return;
            }
            display_.setFilePath(path.toStdString());
            pathField_->setText(path);
            pathField_->show();
            message(kFileSavedText, QMessageBox::Information);
        });
}

void CMonitor::load() {
    if (running_ || loading()) {
        return;
    }
    const QString path = AskFileName(this, FilePurpose::LoadMonitor);
    if (path.isEmpty()) {
        return;
    }
    start_->setEnabled(false);
    loadProgress_->setValue(5);
    loadProgress_->show();
    loadLabel_->show();
    loadCancel_->show();
    MonitorLoadThread::Callbacks callbacks;
    callbacks.opened = [this, path](FileLoad result, const MonitorRecording& head, std::size_t records) {
        switch (result) {
        case FileLoad::Unreadable:
            message(kCannotOpenText, QMessageBox::Critical);
            endLoad();
            return;
        case FileLoad::WrongHeader:
            app::ui::ShowMessage(this,
                                 text(kWrongHeaderText) + QStringLiteral("\r\n") + text(kWrongHeaderText2),
                                 text(kMessageCaption), QMessageBox::Critical);
            endLoad();
            return;
        case FileLoad::NoData:
            clearData();
            message(kNoDataText, QMessageBox::Critical);
            endLoad();
            return;
        case FileLoad::Ok:
            break;
        }
        clearData();
        display_.reserve(records);
        display_.setRemarks(head.remarks);
        display_.setDateLine(head.dateLine);
        display_.setFilePath(path.toStdString());
        showDateLine(QString::fromStdString(head.dateLine));
        pathField_->setText(path);
        pathField_->show();
        loadProgress_->setValue(10);
    };
    callbacks.chunk = [this](const std::shared_ptr<LoadChunk>& chunk) {
        model_->append(chunk->rows, chunk->coded);
        loadProgress_->setValue(chunk->progress);
    };
    callbacks.finished = [this](const std::shared_ptr<const analysis::RowMeanings>& meanings) {
        loadProgress_->setValue(100);
        // A loaded recording read without errors: every record of it is shown.
        const QString records = QString::number(display_.coded().size());
        received_->setText(records);
        shown_->setText(records);
        errors_->setText(QStringLiteral("0"));
        showMeanings(meanings);
        endLoad();
        message(kLoadedText, QMessageBox::Information);
    };
    loadThread_ =
        std::make_unique<MonitorLoadThread>(delivery_.get(), variant_, LocalPath(path), std::move(callbacks));
    enableFileButtons(); // off while the file loads
}

void CMonitor::cancelLoad() {
    if (!loading()) {
        return;
    }
    loadThread_.reset();
    clearData(); // no part of a file passes for the whole of it
    endLoad();
    const bool german = context_.state.Settings.Language == 1;
    app::ui::ShowMessage(
        this,
        german ? QStringLiteral("Laden abgebrochen: ein Teil einer Aufnahme wird nicht gezeigt.")
               : QStringLiteral("Loading cancelled: part of a recording is not shown."),
        text(kMessageCaption), QMessageBox::Information);
}

void CMonitor::endLoad() {
    loadProgress_->hide();
    loadLabel_->hide();
    loadCancel_->hide();
    // The thread has posted its last call, so this join is short.
    loadThread_.reset();
    start_->setEnabled(true);
    enableFileButtons();
    enableDataControls(true);
    if (!display_.dateLine().empty()) {
        dateField_->show();
    }
}

void CMonitor::editRemarks() {
    CRemark dialog(context_.state, display_.remarks(), this);
    if (dialog.exec() == QDialog::Accepted) {
        display_.setRemarks(dialog.remarks());
    }
}

std::optional<int> CMonitor::askRange() {
    if (table_->selectedRowList().size() > 1) {
        printRange_ = 1;
    }
    CTextrange range(context_.state, printRange_, this);
    if (range.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    printRange_ = range.range();
    return printRange_;
}

ReportSetup CMonitor::reportSetup() const {
    ReportSetup setup;
    setup.printDate = MonitorDateLine(context_.bus.clock().wallNow());
    setup.filePath = display_.filePath();
    setup.dateLine = display_.dateLine();
    setup.remarks = display_.remarks();
    setup.remarksTitle = app::MainText(context_.state, 148);
    return setup;
}

void CMonitor::print() {
    if (running_ || loading()) {
        return;
    }
    const auto range = askRange();
    if (!range) {
        return;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), this);
    dialog.setMinMax(1, 1);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    startReport(std::move(printer), *range == 1, QString());
}

void CMonitor::startReport(std::unique_ptr<QPrinter> printer, bool selectedOnly, const QString& pdfPath) {
    if (printing()) {
        return;
    }
    std::optional<std::vector<std::size_t>> only;
    if (selectedOnly) {
        only = table_->selectedRowList();
    }
    reportJob_ = std::make_unique<ReportJob>(
        delivery_.get(), std::move(printer), reportSetup(), display_.rows(), std::move(only),
        [this, pdfPath](int pages) {
            reportJob_.reset(); // the thread has ended its work; this join is short
            enableFileButtons();
            reportDone(pdfPath, pages);
        });
    enableFileButtons();
}

void CMonitor::reportDone(const QString& pdfPath, int pages) {
    const bool german = context_.state.Settings.Language == 1;
    if (!pdfPath.isEmpty() && (pages == 0 || !QFile::exists(pdfPath))) {
        app::ui::ShowMessage(this, QStringLiteral("The file %1 could not be created.").arg(pdfPath),
                             QStringLiteral("Error"), QMessageBox::Critical);
        return;
    }
    if (pages == 0) {
        app::ui::ShowMessage(this,
                             german ? QStringLiteral("Der Drucker hat den Bericht nicht angenommen.")
                                    : QStringLiteral("The printer did not take the report."),
                             text(kMessageCaption), QMessageBox::Critical);
        return;
    }
    const QString count =
        pages == 1 ? (german ? QStringLiteral("1 Seite") : QStringLiteral("1 page"))
                   : (german ? QStringLiteral("%1 Seiten") : QStringLiteral("%1 pages")).arg(pages);
    const QString done =
        pdfPath.isEmpty()
            ? (german ? QStringLiteral("%1 an den Drucker gegeben.") : QStringLiteral("%1 printed."))
                  .arg(count)
            : (german ? QStringLiteral("%1 geschrieben, %2.") : QStringLiteral("%1 written, %2."))
                  .arg(pdfPath, count);
    app::ui::ShowMessage(this, done, text(kMessageCaption), QMessageBox::Information);
}

void CMonitor::exportPdfAsked() {
    if (running_ || loading()) {
        return;
    }
    const auto range = askRange();
    if (!range) {
        return;
    }
    const QString path = AskFileName(this, FilePurpose::ExportPdf);
    if (path.isEmpty()) {
        return;
    }
    exportPdf(path, *range == 1);
}

void CMonitor::exportPdf(const QString& path, bool selectedOnly) {
    startReport(PdfPrinter(path), selectedOnly, path);
}

} // namespace tolvan::monitor::ui
