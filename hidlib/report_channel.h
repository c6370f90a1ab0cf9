#pragma once

#include "hidlib/hid_device.h"

#include <array>
#include <cstdint>

namespace tolvan::hidlib {

using DebugText = void (*)(const char* text);

// The byte stream carried in 9-byte reports: byte 1 is the payload count (input: low nibble, bit 7
// = more queued), bytes 2..8 the payload. Bytes of an input report the caller had no room for wait
// here for the next read, whatever device it is for: the library keeps one receive buffer.
class ReportChannel {
public:
    static constexpr std::uint32_t kMaxLength = 32767;
    static constexpr std::uint32_t kEmptyPollWaitMs = 20;

    explicit ReportChannel(DebugText debug) : debug_(debug) {}

    // 1 when every piece went out; written counts 9 per report sent.
    std::int32_t write(HidDevice& device, const std::uint8_t* data, std::uint32_t length,
                       std::uint32_t* written);
    // 1 with count = bytes delivered; 0 on a failure or when nothing came within timeout.
    std::int32_t read(HidDevice& device, std::uint8_t* buffer, std::uint32_t length, std::uint32_t* count,
                      std::uint32_t timeout, std::int32_t stopWhenIdle);

private:
    enum class Poll { Payload, Empty, Failed };
    Poll poll(HidDevice& device, std::uint32_t waitMs);

    std::array<std::uint8_t, kReportBytes> receive_{};
    std::size_t readPos_ = 2;
    std::size_t endPos_ = 2;
    std::array<std::uint8_t, kReportBytes> send_{};
    DebugText debug_;
};

// Whether the device's product string starts with product (each character against the low byte
// of the UTF-16 unit). A null product matches nothing.
[[nodiscard]] bool ProductMatches(const char* product, const wchar_t* productString);

} // namespace tolvan::hidlib
