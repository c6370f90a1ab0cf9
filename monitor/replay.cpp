#include "monitor/replay.h"

#include "monitor/row_builder.h"

namespace tolvan::monitor {

void ReplayRecording(MonitorVariant variant, const std::vector<std::string>& coded, MonitorRows& rows) {
    RowBuilder builder(variant, rows);
    for (const std::string& line : coded) {
        if (const auto record = ParseCodedRecord(line)) {
            builder.add(*record);
        }
    }
}

} // namespace tolvan::monitor
