#include "monitor/replay.h"

#include "monitor/row_builder.h"

namespace tolvan::monitor {

void ReplayRecording(MonitorVariant variant, const std::vector<CodedRecord>& coded, MonitorRows& rows) {
    rows.reserveForRecords(
        coded.size()); // growing a million rows step by step costs as much as building them
    RowBuilder builder(variant, rows);
    for (const CodedRecord& line : coded) {
        if (line.complete()) {
            builder.add(line.record);
        }
    }
}

} // namespace tolvan::monitor
