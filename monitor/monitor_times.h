#pragma once

#include "monitor/capture_record.h"

#include <cstdint>
#include <string>

namespace tolvan::monitor {

// Microseconds since the start of the recording; 64 bits so a day of traffic cannot overflow.
using MicroSeconds = std::int64_t;

// The record's gap added to the running total.
[[nodiscard]] MicroSeconds AdvanceAbsoluteTime(MicroSeconds total, const CaptureRecord& record);
// "819 ms" for a coarse record, "800 us" for a fine one.
[[nodiscard]] std::string ResponseText(const CaptureRecord& record);
// "mm:ss,mmm" of a total.
[[nodiscard]] std::string AbsoluteTimeText(MicroSeconds total);

} // namespace tolvan::monitor
