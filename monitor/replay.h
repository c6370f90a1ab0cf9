#pragma once

#include "monitor/capture_record.h"
#include "monitor/monitor_rows.h"
#include "monitor/monitor_variant.h"

#include <vector>

namespace tolvan::monitor {

// Rebuilds the display rows of coded records (oldest first) with the variant's decoder.
void ReplayRecording(MonitorVariant variant, const std::vector<CodedRecord>& coded, MonitorRows& rows);

} // namespace tolvan::monitor
