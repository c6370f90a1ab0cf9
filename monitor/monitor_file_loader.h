#pragma once

#include "monitor/monitor_file.h"
#include "monitor/monitor_rows.h"
#include "monitor/row_builder.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace tolvan::monitor {

enum class FileLoad { Ok, Unreadable, WrongHeader, NoData };

// A piece of a loaded recording: its coded lines and the rows they give, in file order.
struct LoadChunk {
    MonitorRows rows;
    std::vector<CodedRecord> coded;
    int progress = 0; // 10..98, for the progress bar
};

// Loads a monitor or long-term file in pieces, so the caller can show the first rows at once and
// stop between pieces: open() reads and checks the file, nextChunk() parses and replays the next
// records with the variant's decoder until it returns false.
class MonitorFileLoader {
public:
    MonitorFileLoader(MonitorVariant variant, std::filesystem::path path);
    MonitorFileLoader(const MonitorFileLoader&) = delete;
    MonitorFileLoader& operator=(const MonitorFileLoader&) = delete;

    [[nodiscard]] FileLoad open();
    // Remarks and date line of the file, after a successful open().
    [[nodiscard]] const MonitorRecording& head() const { return head_.recording; }
    [[nodiscard]] std::size_t totalRecords() const;
    bool nextChunk(std::size_t records, LoadChunk& out);

private:
    MonitorVariant variant_;
    std::filesystem::path path_;
    std::string bytes_;
    MonitorFileHead head_;
    std::size_t next_ = 0;
    MonitorRows work_;
    RowBuilder builder_;
};

// The largest file a load accepts.
inline constexpr std::size_t kMaxMonitorFileBytes = std::size_t{1} << 30;

} // namespace tolvan::monitor
