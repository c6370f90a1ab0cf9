#pragma once

#include "monitor/capture_record.h"
#include "monitor/monitor_variant.h"
#include "monitor/record_file_writer.h"
#include "platform/clock.h"

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tolvan::monitor {

// The long-term files of a recording, written as the halves fill: the half being captured grows
// in the file of the next free number and a full half closes it, so an abrupt end of the program
// loses at most the last second. A name is taken by any entry in any of the folders.
class LongTermWriter {
public:
    LongTermWriter(std::vector<std::filesystem::path> folders, MonitorVariant variant);

    // A new recording: numbers are searched from 0 again; its files carry remarks and date line.
    void begin(std::string remarks, std::string dateLine);
    // Appends to the open file, opening the next free number first. False when nothing could
    // take the records (error() says why); after that every append fails until begin().
    // now paces the syncs to the disk.
    bool append(std::span<const CaptureRecord> records, platform::Milliseconds now);
    // Ends the file of a half; the next append opens the next number.
    bool closeFile();

    // The records the files hold, whole lines written before a failure included.
    [[nodiscard]] long long records() const { return records_; }
    // Every file opened, in order.
    [[nodiscard]] const std::vector<std::filesystem::path>& files() const { return files_; }
    // The last failure as "cannot write PATH: reason"; empty when every write succeeded.
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    bool open(platform::Milliseconds now);
    void setError(const std::filesystem::path& path, int error);

    std::vector<std::filesystem::path> folders_;
    MonitorVariant variant_;
    std::string remarks_;
    std::string dateLine_;
    RecordFileWriter file_;
    long long next_ = 0;
    platform::Milliseconds lastSync_{0};
    std::vector<std::filesystem::path> files_;
    std::string error_;
    long long records_ = 0;
};

} // namespace tolvan::monitor
