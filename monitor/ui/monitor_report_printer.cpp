#include "monitor/ui/monitor_report_printer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace tolvan::monitor::ui {

int PrintReport(QPrinter& printer, ReportSetup setup, const MonitorRows& rows,
                std::optional<std::span<const std::size_t>> only) {
    printer.setResolution(kReportResolution);
    printer.setDocName(QStringLiteral("Tolvan Monitoring"));
    QPainter painter;
    if (!painter.begin(&printer)) {
        return 0;
    }
    // The columns sit at fixed positions; a fixed-pitch face keeps the heading over them.
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(9);
    painter.setFont(font);
    setup.lineHeight = QFontMetrics(painter.font(), &printer).height();
    setup.pageHeight = painter.viewport().height();
    int pages = 0;
    LayoutReport(setup, rows, only, [&](const ReportPage& page) {
        if (pages > 0) {
            printer.newPage();
        }
        ++pages;
        for (const ReportText& text : page.texts) {
            painter.drawText(text.x, text.y, QString::fromStdString(text.text)); // y is the baseline
        }
    });
    painter.end();
    return pages;
}

std::unique_ptr<QPrinter> PdfPrinter(const QString& path) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

} // namespace tolvan::monitor::ui
