#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <span>

namespace tolvan::platform {

// One open byte pipe to the adapter: a serial port, the HID library, the in-memory test link or
// the in-process virtual Tester. Waits are measured on the Clock the link was made with.
class ByteLink {
public:
    virtual ~ByteLink() = default;

    // Writes all bytes within timeout; returns the count written, or -1 when the link failed.
    virtual long write(std::span<const std::uint8_t> bytes, Milliseconds timeout) = 0;

    // Reads up to buffer.size() bytes. Returns when the buffer is full, when at least one byte has
    // arrived and the line then stayed quiet for interval, or when total has passed. The count read
    // (0 on a time-out), or -1 when the link failed (device gone). A total of 0 takes only what
    // has arrived already.
    virtual long read(std::span<std::uint8_t> buffer, Milliseconds total, Milliseconds interval) = 0;

    // Drops bytes received but not yet read.
    virtual void purgeInput() = 0;
};

} // namespace tolvan::platform
