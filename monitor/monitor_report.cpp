#include "monitor/monitor_report.h"

namespace tolvan::monitor {
namespace {

constexpr std::size_t kPieceLength = 70;
constexpr std::size_t kMaxPieces = 20;
constexpr const char* kHeading = " Master                         Slave            Res.Time  Abs.Time";

class PageWriter {
public:
    PageWriter(const ReportSetup& setup, const std::function<void(const ReportPage&)>& sink)
        : setup_(setup), sink_(sink) {}

    void text(int x, int y, std::string s) { page_.texts.push_back({x, y, std::move(s)}); }

    // The header of every page; returns y of the line below the date line.
    int header() {
        const int h = setup_.lineHeight;
        text(750, 50, "Tolvan Monitoring   " + setup_.printDate);
        text(3750, 50, "Page : " + std::to_string(page_.number));
        int y = h + 50;
        if (!setup_.filePath.empty()) {
            text(100, y, setup_.filePath);
            y += h;
        }
        text(100, y, "Monitor " + setup_.dateLine);
        return y;
    }

    void heading(int y) {
        text(500, y, kHeading);
        text(100, y + 2 * setup_.lineHeight, std::string(75, '-'));
    }

    int nextPage() {
        sink_(page_);
        page_ = ReportPage{page_.number + 1, {}};
        const int y = header();
        heading(y + 2 * setup_.lineHeight);
        return y + 6 * setup_.lineHeight;
    }

    void finish() { sink_(page_); }

private:
    const ReportSetup& setup_;
    const std::function<void(const ReportPage&)>& sink_;
    ReportPage page_;
};

} // namespace

std::vector<std::string> ReportRemarkPieces(const std::string& remarks) {
    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at <= remarks.size() && pieces.size() < kMaxPieces) {
        std::size_t end = remarks.find('\n', at);
        if (end == std::string::npos) {
            end = remarks.size();
        }
        std::string line = remarks.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        for (std::size_t from = 0; pieces.size() < kMaxPieces; from += kPieceLength) {
            pieces.push_back(line.substr(from, kPieceLength));
            if (from + kPieceLength >= line.size()) {
                break;
            }
        }
        at = end + 1;
    }
    return pieces;
}

void LayoutReport(const ReportSetup& setup, const MonitorRows& rows,
                  std::optional<std::span<const std::size_t>> only,
                  const std::function<void(const ReportPage&)>& sink) {
    const int h = setup.lineHeight;
    PageWriter page(setup, sink);
    int y = page.header() + 2 * h;
    if (!setup.remarks.empty()) {
        page.text(100, y, "*********** " + setup.remarksTitle + " *************************************");
        y += 2 * h;
        for (std::string& piece : ReportRemarkPieces(setup.remarks)) {
            page.text(500, y, std::move(piece));
            y += 2 * h;
        }
        page.text(100, y, std::string(70, '*'));
        y += 2 * h;
    }
    page.heading(y);
    y += 4 * h;
    const std::size_t count = only ? only->size() : rows.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t row = only ? (*only)[i] : i;
        if (row >= rows.size()) {
            continue;
        }
        // The break comes before a row, so the report never ends with an empty page.
        if (y > setup.pageHeight - 2 * h) {
            y = page.nextPage();
        }
        page.text(100, y, rows.masterText(row));
        page.text(1800, y, rows.slaveText(row));
        page.text(3400, y, rows.responseText(row));
        page.text(4000, y, rows.absoluteText(row));
        y += h;
    }
    page.finish();
}

} // namespace tolvan::monitor
