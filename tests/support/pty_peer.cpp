/*
 * Holds a pseudo-terminal's master side in one descriptor: the constructor opens it and looks up
 * the path for the program, sends and receives use it, and hangUp or the destructor closes it.
 */
#include "tests/support/pty_peer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace tolvan::test {

PtyPeer::PtyPeer() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        // Taken before hangUp, whose close could change errno.
        error_ = std::string("no pseudo-terminal: ") + std::strerror(errno);
        hangUp();
        return;
    }
    path_ = ::ptsname(master_); // NOLINT(concurrency-mt-unsafe): tests open their peers one by one
}

PtyPeer::~PtyPeer() {
    hangUp();
}

void PtyPeer::hangUp() {
    if (master_ >= 0) {
        ::close(master_);
        // Lets the destructor run after a test's own hangUp without closing the descriptor twice.
        master_ = -1;
    }
}

bool PtyPeer::send(std::span<const std::uint8_t> bytes) const {
    return ::write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

std::vector<std::uint8_t> PtyPeer::receive(std::size_t count, std::chrono::milliseconds quiet) const {
    std::vector<std::uint8_t> got;
    while (got.size() < count) {
        pollfd p{master_, POLLIN, 0};
        // The wait starts anew for each chunk, so quiet limits a pause, not the whole call.
        if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0) {
            break;
        }
        std::array<std::uint8_t, 64> chunk{};
        // Bytes past count stay queued: with 64 of 100 got, at most 36 are read.
        const ssize_t n = ::read(master_, chunk.data(), std::min(chunk.size(), count - got.size()));
        if (n <= 0) {
            break;
        }
        got.insert(got.end(), chunk.begin(), chunk.begin() + n);
    }
    return got;
}

std::optional<std::uint8_t> PtyPeer::receiveByte(std::chrono::milliseconds wait) const {
    const auto got = receive(1, wait);
    if (got.empty()) {
        return std::nullopt;
    }
    return got.front();
}

} // namespace tolvan::test
