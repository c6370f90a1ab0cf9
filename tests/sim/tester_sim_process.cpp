#include "tests/sim/tester_sim_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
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
    out_ = tolvan::test::PipeLines(outPipe[0]);
}

TesterSimProcess::~TesterSimProcess() {
    stop(1000);
    if (in_ >= 0) {
        ::close(in_);
    }
}

std::string TesterSimProcess::line(int timeoutMs) {
    return out_.line(timeoutMs);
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
    const int status = tolvan::test::WaitChildExit(pid_, timeoutMs);
    if (status != -1) {
        status_ = status;
    }
    return status;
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
