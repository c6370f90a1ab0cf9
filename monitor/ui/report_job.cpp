#include "monitor/ui/report_job.h"

#include "kit/ui/gui_delivery.h"
#include "monitor/ui/monitor_report_printer.h"

#include <QPrinter>

namespace tolvan::monitor::ui {

ReportJob::ReportJob(QObject* delivery, std::unique_ptr<QPrinter> printer, ReportSetup setup,
                     MonitorRows rows, std::optional<std::vector<std::size_t>> only,
                     std::function<void(int pages)> done) {
    thread_ = std::thread([delivery, printer = std::move(printer), setup = std::move(setup),
                           rows = std::move(rows), only = std::move(only), done = std::move(done)]() mutable {
        const int pages = PrintReport(
            *printer, setup, rows, only ? std::optional<std::span<const std::size_t>>(*only) : std::nullopt);
        printer.reset(); // a PDF file is complete once its printer is gone
        app::ui::Deliver(delivery, [done, pages] { done(pages); });
    });
}

ReportJob::~ReportJob() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace tolvan::monitor::ui
