#include "monitor/copy_text.h"

namespace tolvan::monitor {
namespace {

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text;
}

} // namespace

std::string CopyText(const MonitorRows& rows, std::span<const std::size_t> selected) {
    std::string out =
        "Master                       Slave                       Response Time  Absolute Time\r\n";
    for (const std::size_t row : selected) {
        if (row >= rows.size()) {
            continue;
        }
        out += padded(rows.masterText(row), 28) + " " + padded(rows.slaveText(row), 28) + " " +
               padded(rows.responseText(row), 15) + rows.absoluteText(row) + "\r\n";
    }
    return out;
}

std::string RowsAsTsv(const MonitorRows& rows) {
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += rows.masterText(i) + '\t' + rows.slaveText(i) + '\t' + rows.responseText(i) + "\t \t" +
               rows.absoluteText(i) + '\n';
    }
    return out;
}

} // namespace tolvan::monitor
