#pragma once

#include "monitor/capture_record.h"
#include "monitor/monitor_variant.h"

#include <filesystem>
#include <span>
#include <string>

namespace tolvan::monitor {

enum class RecordFileForm { Monitor, LongTerm };

// A monitor or long-term file written while the recording grows: the head when it is created, the
// coded lines as they come. At every moment the file is the recording so far in its own form, so
// an abrupt end loses only what was not yet appended (or, after a power cut, not yet synced).
class RecordFileWriter {
public:
    RecordFileWriter() = default;
    ~RecordFileWriter();
    RecordFileWriter(const RecordFileWriter&) = delete;
    RecordFileWriter& operator=(const RecordFileWriter&) = delete;

    // Creates path with its head. Any existing entry there, a dangling link included, is left
    // alone and the create fails (error() is then EEXIST).
    [[nodiscard]] bool create(const std::filesystem::path& path, MonitorVariant variant, RecordFileForm form,
                              const std::string& remarks, const std::string& dateLine);
    // Appends the lines; false (and the file closed) when the write fails, with the lines that
    // reached the file whole before it counted in records().
    [[nodiscard]] bool append(std::span<const CodedRecord> records);
    // Makes what was written survive a power cut.
    [[nodiscard]] bool sync();
    // Syncs and closes; false when that failed.
    bool close();

    [[nodiscard]] bool isOpen() const { return fd_ >= 0; }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] long long records() const { return records_; }
    // The errno of the last failure, 0 when none.
    [[nodiscard]] int error() const { return error_; }

private:
    bool fail();

    int fd_ = -1;
    std::filesystem::path path_;
    MonitorVariant variant_ = MonitorVariant::Mdb;
    RecordFileForm form_ = RecordFileForm::Monitor;
    long long records_ = 0;
    int error_ = 0;
};

// True when folder holds an entry named name (compared without regard to case), whatever it is:
// a file, a folder, or a link that points nowhere.
[[nodiscard]] bool NameTaken(const std::filesystem::path& folder, const std::string& name);

} // namespace tolvan::monitor
