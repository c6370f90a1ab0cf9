#include "tests/sim/tester_sim_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace tolvan::sim::test {

TesterSimProcess::TesterSimProcess(const std::vector<std::string>& args) {
    int inPipe[2] = {-1, -1};
    int outPipe[2] = {-1, -1};
    if (::pipe(inPipe) != 0 || ::pipe(outPipe) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, inPipe[1]);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    const std::string binary = std::string(TOLVAN_TEST_BIN_DIR) + "/tester-sim";
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (auto& a : argv) {
        cargs.push_back(a.data());
    }
    cargs.push_back(nullptr);
    if (::posix_spawn(&pid_, binary.c_str(), &actions, nullptr, cargs.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    in_ = inPipe[1];
    out_ = outPipe[0];
}

TesterSimProcess::~TesterSimProcess() {
    stop(1000);
    if (in_ >= 0) {
        ::close(in_);
    }
    if (out_ >= 0) {
        ::close(out_);
    }
}

std::string TesterSimProcess::line(int timeoutMs) {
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
        if (left.count() <= 0 || out_ < 0) {
            return {};
        }
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buf[512];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) {
            return {};
        }
        buffered_.append(buf, static_cast<std::size_t>(n));
    }
}

void TesterSimProcess::send(const std::string& text) {
    if (in_ >= 0) {
        (void)::write(in_, text.data(), text.size());
    }
}

void TesterSimProcess::closeStdin() {
    if (in_ >= 0) {
        ::close(in_);
        in_ = -1;
    }
}

int TesterSimProcess::waitExit(int timeoutMs) {
    if (status_ != -2) {
        return status_;
    }
    if (pid_ <= 0) {
        return -1;
    }
    // Wait on the process itself (a pidfd turns readable when it ends), not on a timer.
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

int TesterSimProcess::stop(int timeoutMs) {
    if (pid_ <= 0) {
        return -1;
    }
    if (status_ == -2) {
        ::kill(pid_, SIGTERM);
    }
    const int status = waitExit(timeoutMs);
    if (status == -1) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        status_ = -1;
    }
    return status;
}

SerialEnd::SerialEnd(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd_ < 0) {
        return;
    }
    termios tio{};
    ::tcgetattr(fd_, &tio);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B38400);
    ::cfsetospeed(&tio, B38400);
    ::tcsetattr(fd_, TCSANOW, &tio);
    ::tcflush(fd_, TCIOFLUSH);
}

SerialEnd::~SerialEnd() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::vector<unsigned char> SerialEnd::exchange(const std::vector<unsigned char>& frame, std::size_t wanted,
                                               int timeoutMs) {
    std::vector<unsigned char> got;
    if (fd_ < 0 || ::write(fd_, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) {
        return got;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < wanted) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        unsigned char buf[256];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            got.insert(got.end(), buf, buf + n);
        }
    }
    return got;
}

} // namespace tolvan::sim::test
