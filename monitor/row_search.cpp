#include "monitor/row_search.h"

namespace tolvan::monitor {

std::optional<std::size_t> FindRow(const MonitorRows& rows, Column column, std::string_view text,
                                   std::size_t from) {
    if (text.empty()) {
        return std::nullopt;
    }
    for (std::size_t row = from; row < rows.size(); ++row) {
        const std::string line = column == Column::Master ? rows.masterText(row) : rows.slaveText(row);
        if (line.size() >= text.size() && line.find(text) != std::string::npos) {
            return row;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> SearchGo(const MonitorRows& rows, Column column, std::string_view text) {
    return FindRow(rows, column, text, 0);
}

std::optional<std::size_t> SearchNext(const MonitorRows& rows, Column column, std::string_view text,
                                      std::optional<std::size_t> firstSelected) {
    return FindRow(rows, column, text, firstSelected ? *firstSelected + 1 : 0);
}

} // namespace tolvan::monitor
