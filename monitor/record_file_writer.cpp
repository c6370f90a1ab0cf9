#include "monitor/record_file_writer.h"

#include "monitor/monitor_file.h"
#include "platform/file_names.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvan::monitor {
namespace {

std::string fileBytes(MonitorVariant variant, RecordFileForm form, const MonitorRecording& recording) {
    return form == RecordFileForm::Monitor ? MonitorFileBytes(variant, recording)
                                           : LongTermFileBytes(variant, recording);
}

// written: how many of the bytes reached the file, also when the write failed.
bool writeAll(int fd, std::string_view bytes, std::size_t* written = nullptr) {
    const std::size_t all = bytes.size();
    const auto done = [&] {
        if (written != nullptr) {
            *written = all - bytes.size();
        }
    };
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            done();
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    done();
    return true;
}

} // namespace

RecordFileWriter::~RecordFileWriter() {
    close();
}

bool RecordFileWriter::fail() {
    error_ = errno;
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    return false;
}

bool RecordFileWriter::create(const std::filesystem::path& path, MonitorVariant variant, RecordFileForm form,
                              const std::string& remarks, const std::string& dateLine) {
    close();
    path_ = path;
    variant_ = variant;
    form_ = form;
    records_ = 0;
    error_ = 0;
    // O_EXCL refuses every existing name, a symbolic link too, even one that points nowhere.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        return fail();
    }
    if (!writeAll(fd_, fileBytes(variant, form, {remarks, dateLine, {}}))) {
        return fail();
    }
    return true;
}

bool RecordFileWriter::append(std::span<const CodedRecord> records) {
    if (fd_ < 0) {
        return false;
    }
    if (records.empty()) {
        return true;
    }
    // The lines in exactly the form the whole file is written in, without its head.
    MonitorRecording part{{}, {}, {records.begin(), records.end()}};
    const std::string bytes = fileBytes(variant_, form_, part);
    const std::size_t head = fileBytes(variant_, form_, {}).size();
    std::size_t written = 0;
    if (!writeAll(fd_, std::string_view(bytes).substr(head), &written)) {
        // The whole lines that reached the file before the failure are in it.
        records_ += static_cast<long long>(written / ((bytes.size() - head) / records.size()));
        return fail();
    }
    records_ += static_cast<long long>(records.size());
    return true;
}

bool RecordFileWriter::sync() {
    if (fd_ < 0) {
        return false;
    }
    return ::fdatasync(fd_) == 0 || fail();
}

bool RecordFileWriter::close() {
    if (fd_ < 0) {
        return error_ == 0;
    }
    const bool synced = ::fsync(fd_) == 0;
    if (!synced) {
        error_ = errno;
    }
    const bool closed = ::close(fd_) == 0;
    if (!closed && synced) {
        error_ = errno;
    }
    fd_ = -1;
    return synced && closed;
}

bool NameTaken(const std::filesystem::path& folder, const std::string& name) {
    struct stat entry {};
    if (::lstat((folder / name).c_str(), &entry) == 0) {
        return true;
    }
    return platform::FindEntryNoCase(folder, name).has_value();
}

} // namespace tolvan::monitor
