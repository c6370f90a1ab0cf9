#pragma once

#include "monitor/monitor_report.h"

#include <QString>

class QPrinter;

namespace tolvan::monitor::ui {

inline constexpr int kReportResolution = 600;

// Prints the report on printer (a real one or a PDF file) at 600 dpi in device units; the line
// height is the printer font's, the page height the printable area's. Returns the page count.
int PrintReport(QPrinter& printer, ReportSetup setup, const MonitorRows& rows,
                std::optional<std::span<const std::size_t>> only);

// The same report as a PDF file; false when the file cannot be written.
bool ExportReportPdf(const QString& path, const ReportSetup& setup, const MonitorRows& rows,
                     std::optional<std::span<const std::size_t>> only);

} // namespace tolvan::monitor::ui
