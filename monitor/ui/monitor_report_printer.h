#pragma once

#include "monitor/monitor_report.h"

#include <memory>

#include <QString>

class QPrinter;

namespace tolvan::monitor::ui {

inline constexpr int kReportResolution = 600;

// Prints the report on printer (a real one or a PDF file) at 600 dpi in device units; the line
// height is the printer font's, the page height the printable area's. Returns the page count.
int PrintReport(QPrinter& printer, ReportSetup setup, const MonitorRows& rows,
                std::optional<std::span<const std::size_t>> only);

// A printer that writes the report as a PDF file (A4).
[[nodiscard]] std::unique_ptr<QPrinter> PdfPrinter(const QString& path);

} // namespace tolvan::monitor::ui
