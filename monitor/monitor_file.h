#pragma once

#include "monitor/capture_record.h"
#include "monitor/monitor_variant.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::monitor {

// A recording as stored: remarks, the date line of the recording and the coded records.
struct MonitorRecording {
    std::string remarks;            // as the remarks editor holds it (CR LF line ends)
    std::string dateLine;           // "Date : 1.2.2026  Time : 09:05", or empty
    std::vector<CodedRecord> coded; // oldest first
};

// The monitor file a user saves (CR LF separators).
[[nodiscard]] std::string MonitorFileBytes(MonitorVariant variant, const MonitorRecording& recording);
// A long-term file ("nn" separators), written while recording.
[[nodiscard]] std::string LongTermFileBytes(MonitorVariant variant, const MonitorRecording& recording);

enum class LoadResult { Ok, WrongHeader, NoData };

struct LoadedRecording {
    LoadResult result = LoadResult::NoData;
    MonitorRecording recording;
    std::size_t damagedLines = 0; // 8-byte groups that were not six hex digits
};

// Reads either file form; the header must be the variant's.
[[nodiscard]] LoadedRecording ParseMonitorFile(MonitorVariant variant, std::string_view bytes);

// Texts the loader reports its failures with.
inline constexpr int kWrongHeaderText = 533;
inline constexpr int kWrongHeaderText2 = 534;
inline constexpr int kNoDataText = 156;

} // namespace tolvan::monitor
