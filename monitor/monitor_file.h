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

// The fixed part of either file form: the checks, the remarks, the date line and where the coded
// lines begin. recording.coded stays empty.
struct MonitorFileHead {
    LoadResult result = LoadResult::NoData;
    MonitorRecording recording;
    std::size_t dataStart = 0;
};
[[nodiscard]] MonitorFileHead ParseMonitorFileHead(MonitorVariant variant, std::string_view bytes);
// Appends the coded lines of the 8-byte groups in bytes[from, to) (a trailing incomplete group is
// ignored); returns the number of groups that were not coded lines.
std::size_t ParseCodedLines(std::string_view bytes, std::size_t from, std::size_t to,
                            std::vector<CodedRecord>& out);

// Texts the loader reports its failures with.
inline constexpr int kWrongHeaderText = 533;
inline constexpr int kWrongHeaderText2 = 534;
inline constexpr int kNoDataText = 156;

} // namespace tolvan::monitor
