#include "tests/cli/cli_process.h"

#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tolvan::cli::test {

CliProcess::CliProcess(const std::string& args, const std::string& shellPrefix, const std::string& program) {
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
                         std::string(TOLVAN_TEST_BIN_DIR) + "/" + program + " " + args;
    std::string sh = "/bin/sh";
    std::string dashC = "-c";
    std::vector<char*> argv{sh.data(), dashC.data(), script.data(), nullptr};
    if (::posix_spawn(&pid_, sh.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    out_ = tolvan::test::PipeLines(outPipe[0]);
}

CliProcess::~CliProcess() {
    if (pid_ > 0 && status_ == -2) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string CliProcess::line(int timeoutMs) {
    return out_.line(timeoutMs);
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
        if (l.empty() && out_.ended()) {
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
    // Read the rest of the output, blank lines too: the pipe closes when the process ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!out_.ended() && std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        static_cast<void>(line(static_cast<int>(left.count())));
    }
    const int status = tolvan::test::WaitChildExit(pid_, timeoutMs);
    if (status != -1) {
        status_ = status;
    }
    return status;
}

CliRun RunCli(const std::string& args, const std::string& shellPrefix) {
    constexpr int kDeadlineMs = 60000;
    CliProcess cli(args, shellPrefix);
    CliRun run;
    run.status = cli.waitExit(kDeadlineMs);
    run.out = cli.output();
    return run;
}

} // namespace tolvan::cli::test
