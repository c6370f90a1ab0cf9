#include "platform/serial_posix.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tolvan::platform {
namespace {

speed_t speedFor(int baudRate) {
    switch (baudRate) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B0;
    }
}

int pollMs(Milliseconds wait) {
    return static_cast<int>(std::clamp<long long>(wait.count(), 0, 60'000));
}

} // namespace

std::unique_ptr<SerialPort> SerialPort::Open(const std::string& devicePath, int baudRate, Clock& clock,
                                             SerialOpenError& error) {
    error = SerialOpenError::CannotOpen;
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    auto port = std::make_unique<SerialPort>(fd, clock);
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        error = SerialOpenError::CannotReadState;
        return nullptr;
    }
    // No sharing: a second program on the same adapter would steal its answers.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        return nullptr;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CSIZE | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const speed_t speed = speedFor(baudRate);
    if (speed == B0 || ::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0 ||
        ::tcsetattr(fd, TCSANOW, &tio) != 0) {
        error = SerialOpenError::CannotSetState;
        return nullptr;
    }
    port->purgeInput();
    error = SerialOpenError::None;
    return port;
}

SerialPort::~SerialPort() {
    ::close(fd_);
}

long SerialPort::write(std::span<const std::uint8_t> bytes, Milliseconds timeout) {
    const Milliseconds deadline = clock_.now() + timeout;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return -1;
        }
        const Milliseconds left = deadline - clock_.now();
        if (left <= Milliseconds{0}) {
            break;
        }
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, pollMs(left)) < 0 && errno != EINTR) {
            return -1;
        }
    }
    return static_cast<long>(done);
}

long SerialPort::read(std::span<std::uint8_t> buffer, Milliseconds total, Milliseconds interval) {
    const Milliseconds deadline = clock_.now() + total;
    std::size_t got = 0;
    Milliseconds lastByte{0};
    bool first = true; // a read without time still takes what has arrived
    while (got < buffer.size()) {
        const Milliseconds now = clock_.now();
        Milliseconds wait = deadline - now;
        if (got > 0) {
            wait = std::min(wait, lastByte + interval - now);
        }
        if (wait <= Milliseconds{0}) {
            if (!first) {
                break;
            }
            wait = Milliseconds{0};
        }
        first = false;
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, pollMs(wait));
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return got > 0 ? static_cast<long>(got) : -1;
        }
        if (ready == 0) {
            continue; // the loop head decides whether time is up
        }
        const ssize_t n = ::read(fd_, buffer.data() + got, buffer.size() - got);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            lastByte = clock_.now();
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            // Hang-up or I/O error: the device is gone.
            return got > 0 ? static_cast<long>(got) : -1;
        }
    }
    return static_cast<long>(got);
}

void SerialPort::purgeInput() {
    ::tcflush(fd_, TCIFLUSH);
}

} // namespace tolvan::platform
