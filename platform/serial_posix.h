#pragma once

#include "platform/byte_link.h"

#include <memory>
#include <string>

namespace tolvan::platform {

// Why a serial open failed, in the adapter's open result codes.
enum class SerialOpenError {
    None = 0,
    CannotOpen = 1001, // missing device, no access, or another program holds it
    CannotReadState = 1003,
    CannotSetState = 1004,
};

// A serial line in raw 8N1 at the given baud rate, without flow control, opened exclusively.
// Works on real ports and on pseudo-terminals. Waits are measured on the clock.
class SerialPort final : public ByteLink {
public:
    static std::unique_ptr<SerialPort> Open(const std::string& devicePath, int baudRate, Clock& clock,
                                            SerialOpenError& error);
    // Takes ownership of an open descriptor.
    SerialPort(int fd, Clock& clock) : fd_(fd), clock_(clock) {}
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    long write(std::span<const std::uint8_t> bytes, Milliseconds timeout) override;
    long read(std::span<std::uint8_t> buffer, Milliseconds total, Milliseconds interval) override;
    void purgeInput() override;

private:
    int fd_;
    Clock& clock_;
};

} // namespace tolvan::platform
