#include "monitor/ui/report_job.h"

#include "monitor/ui/monitor_report_printer.h"

#include <QMetaObject>
#include <QPrinter>

namespace tolvan::monitor::ui {

ReportJob::ReportJob(QObject* receiver, std::unique_ptr<QPrinter> printer, ReportSetup setup,
                     MonitorRows rows, std::optional<std::vector<std::size_t>> only,
                     std::function<void(int pages)> done) {
    thread_ = std::thread([receiver, printer = std::move(printer), setup = std::move(setup),
                           rows = std::move(rows), only = std::move(only), done = std::move(done)]() mutable {
        const int pages = PrintReport(
            *printer, setup, rows, only ? std::optional<std::span<const std::size_t>>(*only) : std::nullopt);
        printer.reset(); // a PDF file is complete once its printer is gone
        QMetaObject::invokeMethod(
            receiver, [done, pages] { done(pages); }, Qt::QueuedConnection);
    });
}

ReportJob::~ReportJob() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace tolvan::monitor::ui
