#pragma once

#include "link/link_context.h"

#include <cstdint>
#include <span>
#include <string>

namespace tolvan::link {

inline constexpr int kPortOpenFailed = 1001;
inline constexpr int kPortTimeoutsUnreadable = 1002;
inline constexpr int kPortStateUnreadable = 1003;
inline constexpr int kPortStateNotSet = 1004;
inline constexpr int kDefaultBaudRate = 38400;

// Opens "COM1".."COM9" or "USB1" (closing any connection still open first). 0, or 1001..1004.
int PortOpen(LinkContext& context, const std::string& portName, int baudRate);
// Opens a serial device node named directly, as the command-line tools allow. 0, or 1001..1004.
int PortOpenDevice(LinkContext& context, const std::string& devicePath, int baudRate);
// -1 when nothing was open, else 1.
int PortClose(LinkContext& context);
// Bytes received (0 on a time-out), -1 on a read error, -2 without a connection. Reads up to
// buffer.size() bytes.
int PortRead(LinkContext& context, std::span<std::uint8_t> buffer);
// Bytes written, -1 on a write error, 0 without a connection.
int PortWrite(LinkContext& context, std::span<const std::uint8_t> bytes);

// Whether adapter traffic is traced now (reads the DEBUG switch on first use).
[[nodiscard]] bool TraceEnabled(LinkContext& context);

} // namespace tolvan::link
