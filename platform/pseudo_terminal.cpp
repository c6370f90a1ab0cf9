#include "platform/pseudo_terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace tolvan::platform {

std::optional<PseudoTerminal> PseudoTerminal::Open(std::string& error) {
    PseudoTerminal pty;
    pty.master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (pty.master_ < 0 || ::grantpt(pty.master_) != 0 || ::unlockpt(pty.master_) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return std::nullopt;
    }
    const char* name = ::ptsname(pty.master_);
    if (name == nullptr) {
        error = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
        return std::nullopt;
    }
    pty.slavePath_ = name;
    pty.slave_ = ::open(name, O_RDWR | O_NOCTTY);
    if (pty.slave_ < 0) {
        error = "cannot open " + pty.slavePath_ + ": " + std::strerror(errno);
        return std::nullopt;
    }
    termios tio{};
    if (::tcgetattr(pty.slave_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B38400);
        ::cfsetospeed(&tio, B38400);
        ::tcsetattr(pty.slave_, TCSANOW, &tio);
    }
    return pty;
}

PseudoTerminal::PseudoTerminal(PseudoTerminal&& other) noexcept
    : master_(other.master_), slave_(other.slave_), slavePath_(std::move(other.slavePath_)) {
    other.master_ = -1;
    other.slave_ = -1;
}

PseudoTerminal& PseudoTerminal::operator=(PseudoTerminal&& other) noexcept {
    if (this != &other) {
        close();
        master_ = other.master_;
        slave_ = other.slave_;
        slavePath_ = std::move(other.slavePath_);
        other.master_ = -1;
        other.slave_ = -1;
    }
    return *this;
}

PseudoTerminal::~PseudoTerminal() {
    close();
}

void PseudoTerminal::close() {
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
    if (slave_ >= 0) {
        ::close(slave_);
        slave_ = -1;
    }
}

long PseudoTerminal::read(std::span<std::uint8_t> buffer) {
    const ssize_t n = ::read(master_, buffer.data(), buffer.size());
    if (n < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
    }
    return static_cast<long>(n);
}

long PseudoTerminal::write(std::span<const std::uint8_t> bytes) {
    const ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
    }
    return static_cast<long>(n);
}

} // namespace tolvan::platform
