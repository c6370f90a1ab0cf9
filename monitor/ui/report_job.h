#pragma once

#include "monitor/monitor_report.h"
#include "monitor/monitor_rows.h"

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <QObject>

class QPrinter;

namespace tolvan::monitor::ui {

// Prints the report (on paper or into a PDF file) on a thread of its own, from its own copy of
// the rows, so a report of a million rows never holds the window.
// Threading: the printer and the copy belong to the thread; done(pages) runs afterwards on the
// delivery's thread (kit/ui/gui_delivery.h; dropped once it is gone). The destructor waits for
// the thread.
class ReportJob {
public:
    ReportJob(QObject* delivery, std::unique_ptr<QPrinter> printer, ReportSetup setup, MonitorRows rows,
              std::optional<std::vector<std::size_t>> only, std::function<void(int pages)> done);
    ~ReportJob();
    ReportJob(const ReportJob&) = delete;
    ReportJob& operator=(const ReportJob&) = delete;

private:
    std::thread thread_;
};

} // namespace tolvan::monitor::ui
