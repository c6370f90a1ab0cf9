#include "cli/port_problem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tolvan::cli {

std::string PortOpenProblem(const std::string& devicePath) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): POSIX open
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        switch (error) {
        case ENOENT:
        case ENOTDIR:
            return "no such file";
        case EACCES:
        case EPERM:
            return "permission denied (is the user in the group of " + devicePath + ", e.g. dialout?)";
        case EBUSY:
            return "busy: another program holds it";
        default:
            return std::strerror(error); // NOLINT(concurrency-mt-unsafe): one thread here
        }
    }
    std::string problem;
    if (::isatty(fd) == 0) {
        problem = "not a terminal";
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        problem = "busy: another program holds it";
    }
    ::close(fd);
    return problem;
}

} // namespace tolvan::cli
