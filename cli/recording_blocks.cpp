#include "cli/recording_blocks.h"

#include "monitor/monitor_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>

namespace tolvan::cli {
namespace {

// The fixed part is found within the first 500 bytes; a coded record takes 8.
constexpr std::size_t kHeadBytes = 512;
constexpr std::size_t kLine = 8;

} // namespace

bool RecordingBlocks::open(const std::filesystem::path& file,
                           std::initializer_list<monitor::MonitorVariant> variants, std::ostream& err) {
    name_ = file.string();
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (ec) {
        err << "tolvan-cli: cannot read " << name_ << ": " << ec.message() << '\n';
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        err << "tolvan-cli: cannot read " << name_ << ": not a regular file (a folder, a FIFO or a device)\n";
        return false;
    }
    in_.open(file, std::ios::binary);
    if (!in_) {
        err << "tolvan-cli: cannot read " << name_ << ": " << std::strerror(errno) << '\n';
        return false;
    }
    std::string head(kHeadBytes, '\0');
    in_.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in_.gcount()));
    if (in_.bad()) {
        err << "tolvan-cli: cannot read " << name_ << ": " << std::strerror(errno) << '\n';
        return false;
    }
    const auto found = monitor::VariantOfHeader(head);
    if (!found || std::find(variants.begin(), variants.end(), *found) == variants.end()) {
        err << "tolvan-cli: " << name_
            << (variants.size() == 1 ? " is not an MDB recording\n" : " is not an MDB or ccTalk recording\n");
        return false;
    }
    variant_ = *found;
    const monitor::MonitorFileHead parsed = monitor::ParseMonitorFileHead(variant_, head);
    if (parsed.result != monitor::LoadResult::Ok) {
        err << "tolvan-cli: " << name_ << " has no \"Data - Coded:\" line within its first 500 bytes\n";
        return false;
    }
    pending_ = head.substr(std::min(parsed.dataStart, head.size()));
    return true;
}

bool RecordingBlocks::next(std::vector<monitor::CaptureRecord>& records, std::ostream& err) {
    records.clear();
    while (records.empty() && !(ended_ && pending_.size() < kLine)) {
        if (!ended_) {
            const std::size_t had = pending_.size();
            pending_.resize(had + blockBytes_);
            in_.read(pending_.data() + had, static_cast<std::streamsize>(blockBytes_));
            pending_.resize(had + static_cast<std::size_t>(in_.gcount()));
            if (in_.bad()) {
                err << "tolvan-cli: reading " << name_ << " failed after " << records_
                    << " records: " << std::strerror(errno) << '\n';
                failed_ = true;
                return false;
            }
            ended_ = !in_;
        }
        // A record the block cut waits at the front of the next one.
        const std::size_t whole = pending_.size() - pending_.size() % kLine;
        coded_.clear();
        (void)monitor::ParseCodedLines(pending_, 0, whole, coded_);
        pending_.erase(0, whole);
        for (const monitor::CodedRecord& line : coded_) {
            if (line.complete()) {
                records.push_back(line.record);
            }
        }
        records_ += static_cast<long long>(coded_.size());
    }
    return !records.empty();
}

} // namespace tolvan::cli
