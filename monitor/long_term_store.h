#pragma once

#include "monitor/monitor_file.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace tolvan::monitor {

// The long-term file name of number n: "MDBMon12.bin".
[[nodiscard]] std::string LongTermFileName(MonitorVariant variant, long long number);

// The first number from start whose file exists in none of the folders (at most 50,000 tests).
[[nodiscard]] long long NextFreeLongTermNumber(const std::vector<std::filesystem::path>& folders,
                                               MonitorVariant variant, long long start);

// Writes the long-term file of number n into the first folder that takes it. It is written under
// a temporary name and then linked to its own, so a crash never leaves half a file under a real
// name and an existing file is never overwritten. The path written, or nullopt.
[[nodiscard]] std::optional<std::filesystem::path>
StoreLongTermFile(const std::vector<std::filesystem::path>& folders, MonitorVariant variant, long long number,
                  const MonitorRecording& recording);

} // namespace tolvan::monitor
