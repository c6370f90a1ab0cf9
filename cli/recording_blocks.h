#pragma once

#include "monitor/capture_record.h"
#include "monitor/monitor_variant.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <vector>

namespace tolvan::cli {

// A monitor or long-term file read block by block, as decode reads it, so the memory used does
// not grow with the file. Only a regular file is read: a FIFO or a device may never end.
class RecordingBlocks {
public:
    explicit RecordingBlocks(std::size_t blockBytes) : blockBytes_(std::max<std::size_t>(blockBytes, 1)) {}

    // Opens the file, one of the variants given, and reads its head; false after saying why not.
    bool open(const std::filesystem::path& file, std::initializer_list<monitor::MonitorVariant> variants,
              std::ostream& err);
    [[nodiscard]] monitor::MonitorVariant variant() const { return variant_; }
    // The complete records of the next block; false at the end of the file, and after a read that
    // failed (said on err, failed() then true).
    bool next(std::vector<monitor::CaptureRecord>& records, std::ostream& err);
    [[nodiscard]] bool failed() const { return failed_; }

private:
    std::string name_;
    std::ifstream in_;
    monitor::MonitorVariant variant_ = monitor::MonitorVariant::Mdb;
    std::size_t blockBytes_;
    std::string pending_; // the bytes of a record the block cut, waiting for the rest
    std::vector<monitor::CodedRecord> coded_;
    long long records_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

} // namespace tolvan::cli
