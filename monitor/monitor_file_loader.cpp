#include "monitor/monitor_file_loader.h"

#include "platform/file_io.h"

#include <algorithm>

namespace tolvan::monitor {
namespace {

constexpr std::size_t kLineBytes = 8;

} // namespace

MonitorFileLoader::MonitorFileLoader(MonitorVariant variant, std::filesystem::path path)
    : variant_(variant), path_(std::move(path)), builder_(variant, work_) {}

FileLoad MonitorFileLoader::open() {
    platform::FileBytes file = platform::ReadFileBytes(path_, kMaxMonitorFileBytes);
    if (file.status != platform::ReadStatus::Ok) {
        return FileLoad::Unreadable;
    }
    bytes_ = std::move(file.bytes);
    head_ = ParseMonitorFileHead(variant_, bytes_);
    switch (head_.result) {
    case LoadResult::WrongHeader:
        return FileLoad::WrongHeader;
    case LoadResult::NoData:
        return FileLoad::NoData;
    case LoadResult::Ok:
        break;
    }
    next_ = head_.dataStart;
    builder_.reset();
    work_.clear();
    return FileLoad::Ok;
}

std::size_t MonitorFileLoader::totalRecords() const {
    return bytes_.size() > head_.dataStart ? (bytes_.size() - head_.dataStart) / kLineBytes : 0;
}

bool MonitorFileLoader::nextChunk(std::size_t records, LoadChunk& out) {
    out.rows.clear();
    out.coded.clear();
    if (head_.result != LoadResult::Ok || next_ + kLineBytes > bytes_.size()) {
        return false;
    }
    const std::size_t end = std::min(bytes_.size(), next_ + records * kLineBytes);
    (void)ParseCodedLines(bytes_, next_, end, out.coded);
    next_ = end - (end - next_) % kLineBytes;
    for (const CodedRecord& line : out.coded) {
        if (line.complete()) {
            builder_.add(line.record);
        }
    }
    out.rows = std::move(work_);
    work_.clear();
    const std::size_t total = std::max<std::size_t>(1, totalRecords());
    const std::size_t done = (next_ - head_.dataStart) / kLineBytes;
    out.progress = 10 + static_cast<int>(88 * std::min(done, total) / total);
    return true;
}

} // namespace tolvan::monitor
