// A helper program ends with the program that started it, even when that program never gets to
// stop it (a crash, a kill).
#include "platform/child_process.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tolvan::platform {
namespace {

TEST(ChildProcess, EndsWhenItsProgramEndsWithoutStoppingIt) {
    int report[2] = {-1, -1};
    ASSERT_EQ(::pipe(report), 0);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        // The "program": starts its helper, learns its pid and dies at once; no destructor runs.
        auto* helper = new ChildProcess("/bin/sh", {"-c", "echo $$; exec sleep 60"}); // never freed
        const std::string line = helper->readLine(std::chrono::seconds(10));
        const int helperPid = std::atoi(line.c_str());
        (void)!::write(report[1], &helperPid, sizeof helperPid);
        ::_exit(0);
    }
    ::close(report[1]);
    int helperPid = 0;
    ASSERT_EQ(::read(report[0], &helperPid, sizeof helperPid), static_cast<ssize_t>(sizeof helperPid));
    ::close(report[0]);
    ASSERT_GT(helperPid, 0);
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, helperPid, 0));
    const int openError = errno;
    int status = 0;
    ::waitpid(program, &status, 0);
    if (pidfd < 0) {
        if (openError != ESRCH) {
            GTEST_SKIP() << "no pidfd_open here";
        }
        return; // already gone
    }
    pollfd p{pidfd, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 10000), 1) << "the helper outlived its program";
    ::close(pidfd);
}

} // namespace
} // namespace tolvan::platform
