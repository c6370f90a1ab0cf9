#pragma once

#include "monitor/monitor_rows.h"

#include <cstddef>
#include <span>
#include <string>

namespace tolvan::monitor {

// The clipboard text of the given rows (ascending): a heading, then master, slave and response
// padded to columns, and the absolute time, each line ended by CR LF.
[[nodiscard]] std::string CopyText(const MonitorRows& rows, std::span<const std::size_t> selected);

// Every row as the five column texts (Master, Slave, Response time, Marking, Absolute time)
// separated by tabs, one line each, trailing blanks kept.
[[nodiscard]] std::string RowsAsTsv(const MonitorRows& rows);

} // namespace tolvan::monitor
