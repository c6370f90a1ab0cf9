#include "tests/cli/cli_process.h"

#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tolvan::cli::test {

CliProcess::CliProcess(const std::string& args, const std::string& shellPrefix) {
    int outPipe[2] = {-1, -1};
    if (::pipe(outPipe) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    std::string script = shellPrefix + (shellPrefix.empty() ? "" : "; ") + "exec " +
                         std::string(TOLVAN_TEST_BIN_DIR) + "/tolvan-cli " + args;
    std::string sh = "/bin/sh";
    std::string dashC = "-c";
    std::vector<char*> argv{sh.data(), dashC.data(), script.data(), nullptr};
    if (::posix_spawn(&pid_, sh.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    out_ = outPipe[0];
}

CliProcess::~CliProcess() {
    if (pid_ > 0 && status_ == -2) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) {
        ::close(out_);
    }
}

std::string CliProcess::line(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        const auto nl = buffered_.find('\n');
        if (nl != std::string::npos) {
            std::string l = buffered_.substr(0, nl);
            buffered_.erase(0, nl + 1);
            return l;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || out_ < 0 || ended_) {
            return {};
        }
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buf[512];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) {
            ended_ = true;
            return {};
        }
        buffered_.append(buf, static_cast<std::size_t>(n));
        all_.append(buf, static_cast<std::size_t>(n));
    }
}

bool CliProcess::waitFor(const std::string& text, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const std::string l = line(static_cast<int>(left.count()));
        if (l.find(text) != std::string::npos) {
            return true;
        }
        if (l.empty() && ended_) {
            return false;
        }
    }
    return false;
}

void CliProcess::signal(int sig) const {
    if (pid_ > 0 && status_ == -2) {
        ::kill(pid_, sig);
    }
}

int CliProcess::waitExit(int timeoutMs) {
    if (status_ != -2) {
        return status_;
    }
    if (pid_ <= 0) {
        return -1;
    }
    // Read the rest of the output: the pipe closes when the process ends.
    while (!ended_ && !line(timeoutMs).empty()) {
    }
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        (void)::poll(&p, 1, timeoutMs);
        ::close(pidfd);
    }
    int status = 0;
    if (::waitpid(pid_, &status, pidfd >= 0 ? WNOHANG : 0) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return status_;
    }
    return -1;
}

} // namespace tolvan::cli::test
