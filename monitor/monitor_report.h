#pragma once

#include "monitor/monitor_rows.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvan::monitor {

// A text of the printed report at its baseline position, in printer pixels (600 dpi).
struct ReportText {
    int x = 0;
    int y = 0;
    std::string text;
};

struct ReportPage {
    int number = 1;
    std::vector<ReportText> texts;
};

struct ReportSetup {
    std::string printDate; // "Date : 14.12.2026  Time : 09:05", when printed
    std::string filePath;  // the path of the last save or load, empty when none is shown
    std::string dateLine;  // the date line of the recording
    std::string remarks;
    std::string remarksTitle = "Remarks"; // MainText 148 in the user's language
    int lineHeight = 100;                 // the printer font's height
    int pageHeight = 0;                   // the printable height
};

// Lays the report out page by page: the header on every page, the remarks on the first, then the
// rows (all of them, or only those given). Each page goes to sink as soon as it is full.
void LayoutReport(const ReportSetup& setup, const MonitorRows& rows,
                  std::optional<std::span<const std::size_t>> only,
                  const std::function<void(const ReportPage&)>& sink);

// The remarks as printed: split at line breaks and into pieces of at most 70 characters, at most 20.
[[nodiscard]] std::vector<std::string> ReportRemarkPieces(const std::string& remarks);

} // namespace tolvan::monitor
