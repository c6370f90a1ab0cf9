#pragma once

#include "monitor/monitor_rows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolvan::monitor::analysis {

// An analysis read as a stream holds its rows and bytes numbered from rowBase and byteBase; this
// forgets those before rowEnd and byteEnd, where the first exchange or message it keeps begins.
void DropHeldBefore(MonitorRows& rows, std::size_t& rowBase, std::size_t rowEnd,
                    std::vector<std::uint8_t>& bytes, std::size_t& byteBase, std::size_t byteEnd);

} // namespace tolvan::monitor::analysis
