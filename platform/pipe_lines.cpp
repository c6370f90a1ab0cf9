#include "platform/pipe_lines.h"

#include <chrono>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace tolvan::platform {

PipeLines::~PipeLines() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

PipeLines::PipeLines(PipeLines&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), buffered_(std::move(other.buffered_)), all_(std::move(other.all_)),
      ended_(other.ended_) {}

PipeLines& PipeLines::operator=(PipeLines&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
        buffered_ = std::move(other.buffered_);
        all_ = std::move(other.all_);
        ended_ = other.ended_;
    }
    return *this;
}

std::string PipeLines::line(int timeoutMs) {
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
        if (left.count() <= 0 || fd_ < 0 || ended_) {
            return {};
        }
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buf[512];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) {
            ended_ = true;
            return {};
        }
        buffered_.append(buf, static_cast<std::size_t>(n));
        all_.append(buf, static_cast<std::size_t>(n));
    }
}

} // namespace tolvan::platform
