#include "cli/record_destination.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace tolvan::cli {

std::string FolderWriteProblem(const std::filesystem::path& folder) {
    // Permission bits alone do not tell: a read-only mount, a full disk's inodes or an ACL refuse too.
    std::string probe = (folder / ".tolvan-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        return std::strerror(errno);
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

} // namespace tolvan::cli
