#include "monitor/replay.h"

#include "monitor/row_builder.h"

namespace tolvan::monitor {

void ReplayRecording(MonitorVariant variant, const std::vector<CodedRecord>& coded, MonitorRows& rows) {
    RowBuilder builder(variant, rows);
    for (const CodedRecord& line : coded) {
        if (line.complete()) {
            builder.add(line.record);
        }
    }
}

} // namespace tolvan::monitor
