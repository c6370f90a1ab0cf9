#include "monitor/long_term_writer.h"

#include "monitor/long_term_store.h"

#include <cerrno>
#include <cstring>

namespace tolvan::monitor {
namespace {

using namespace std::chrono_literals;

constexpr long long kMaxNumberTests = 50000;
// Written lines reach the disk at least this often, so a power cut costs at most this much.
constexpr platform::Milliseconds kSyncInterval = 1s;

} // namespace

LongTermWriter::LongTermWriter(std::vector<std::filesystem::path> folders, MonitorVariant variant)
    : folders_(std::move(folders)), variant_(variant) {}

void LongTermWriter::begin(std::string remarks, std::string dateLine) {
    (void)closeFile();
    remarks_ = std::move(remarks);
    dateLine_ = std::move(dateLine);
    next_ = 0;
    error_.clear();
}

void LongTermWriter::setError(const std::filesystem::path& path, int error) {
    error_ = "cannot write " + path.string() + ": " + std::strerror(error);
}

bool LongTermWriter::open(platform::Milliseconds now) {
    // A folder that fails is no error while a later one takes the file.
    std::filesystem::path failed;
    int failure = 0;
    for (long long tests = 0; tests < kMaxNumberTests; ++tests, ++next_) {
        const std::string name = LongTermFileName(variant_, next_);
        bool taken = false;
        for (const auto& folder : folders_) {
            taken = taken || NameTaken(folder, name);
        }
        if (taken) {
            continue;
        }
        bool raced = false;
        for (const auto& folder : folders_) {
            if (file_.create(folder / name, variant_, RecordFileForm::LongTerm, remarks_, dateLine_)) {
                files_.push_back(file_.path());
                lastSync_ = now;
                return true;
            }
            raced = raced || file_.error() == EEXIST;
            failed = folder / name;
            failure = file_.error();
        }
        if (!raced) {
            break;
        }
    }
    if (failed.empty()) {
        error_ = "cannot write a long-term file: no free number";
    } else {
        setError(failed, failure);
    }
    return false;
}

bool LongTermWriter::append(std::span<const CaptureRecord> records, platform::Milliseconds now) {
    // After a failure the recording's files stay as they are rather than scatter over new numbers.
    if (!error_.empty()) {
        return false;
    }
    if (records.empty()) {
        return true;
    }
    if (!file_.isOpen() && !open(now)) {
        return false;
    }
    std::vector<CodedRecord> lines;
    lines.reserve(records.size());
    for (const CaptureRecord& r : records) {
        lines.push_back({r, 3});
    }
    const long long before = file_.records();
    const bool appended = file_.append(lines);
    records_ += file_.records() - before;
    if (!appended) {
        setError(file_.path(), file_.error());
        return false;
    }
    if (now - lastSync_ >= kSyncInterval) {
        lastSync_ = now;
        if (!file_.sync()) {
            setError(file_.path(), file_.error());
            return false;
        }
    }
    return true;
}

bool LongTermWriter::closeFile() {
    if (!file_.isOpen()) {
        return true;
    }
    const bool ok = file_.close();
    if (!ok) {
        setError(file_.path(), file_.error());
    }
    ++next_;
    return ok;
}

} // namespace tolvan::monitor
