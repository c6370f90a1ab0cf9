#pragma once

#include "monitor/monitor_rows.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace tolvan::monitor {

// The first row from `from` whose Master (or Slave) text contains text (case-sensitive); rows
// shorter than the text never match.
[[nodiscard]] std::optional<std::size_t> FindRow(const MonitorRows& rows, Column column,
                                                 std::string_view text, std::size_t from);

// "Go" searches from the first row; "Next" from the row after the first selected one.
[[nodiscard]] std::optional<std::size_t> SearchGo(const MonitorRows& rows, Column column,
                                                  std::string_view text);
[[nodiscard]] std::optional<std::size_t> SearchNext(const MonitorRows& rows, Column column,
                                                    std::string_view text,
                                                    std::optional<std::size_t> firstSelected);

// The top row that shows row as the tenth visible one.
[[nodiscard]] constexpr std::size_t TopRowFor(std::size_t row) {
    return row < 9 ? 0 : row - 9;
}

inline constexpr int kSearchEmptyText = 158;
inline constexpr int kSearchNoMoreText = 159;
inline constexpr int kSearchNotFoundText = 393;

} // namespace tolvan::monitor
