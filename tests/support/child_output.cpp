/*
 * Reaps a child process and folds its exit code or fatal signal into one int.
 */
#include "tests/support/child_output.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tolvan::test {

int WaitChildExit(int pid, int timeoutMs) {
    if (pid <= 0) {
        return -1;
    }
    // A pidfd turns readable when the process ends.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        (void)::poll(&p, 1, timeoutMs);
        ::close(pidfd);
    }
    int status = 0;
    // After a poll that timed out, WNOHANG makes waitpid return 0 for a child still running, which
    // ends in the -1 below.
    if (::waitpid(pid, &status, pidfd >= 0 ? WNOHANG : 0) == pid) {
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return -1;
}

} // namespace tolvan::test
