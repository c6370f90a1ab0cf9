#include "monitor/long_term_store.h"

#include "platform/file_names.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvan::monitor {
namespace {

constexpr long long kMaxNumberTests = 50000;

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0;
}

} // namespace

std::string LongTermFileName(MonitorVariant variant, long long number) {
    return std::string(LongTermPrefix(variant)) + std::to_string(number) + ".bin";
}

long long NextFreeLongTermNumber(const std::vector<std::filesystem::path>& folders, MonitorVariant variant,
                                 long long start) {
    long long n = start;
    for (long long tests = 0; tests < kMaxNumberTests; ++tests, ++n) {
        bool taken = false;
        for (const auto& folder : folders) {
            taken = taken || platform::FindNoCase(folder, LongTermFileName(variant, n)).has_value();
        }
        if (!taken) {
            break;
        }
    }
    return n;
}

std::optional<std::filesystem::path> StoreLongTermFile(const std::vector<std::filesystem::path>& folders,
                                                       MonitorVariant variant, long long number,
                                                       const MonitorRecording& recording) {
    const std::string name = LongTermFileName(variant, number);
    for (const auto& folder : folders) {
        if (platform::FindNoCase(folder, name)) {
            return std::nullopt; // never overwrite a recording
        }
    }
    const std::string bytes = LongTermFileBytes(variant, recording);
    for (const auto& folder : folders) {
        std::string tmp = (folder / ("." + name + ".XXXXXX")).string();
        const int fd = ::mkstemp(tmp.data());
        if (fd < 0) {
            continue;
        }
        const bool written = ::fchmod(fd, 0644) == 0 && writeAll(fd, bytes);
        ::close(fd);
        std::filesystem::path target = folder / name;
        const bool linked = written && ::link(tmp.c_str(), target.c_str()) == 0;
        ::unlink(tmp.c_str());
        if (linked) {
            return target;
        }
    }
    return std::nullopt;
}

} // namespace tolvan::monitor
