#pragma once

// The C interface of the USB HID access library (libZekHidAPI.so). The program binds these entry
// points at run time; nothing links against the library.

#include <cstdint>

extern "C" {

// Handle of the adapter whose product string starts with product, or -1 when none matched.
using OpenFileHIDFn = std::int32_t (*)(const char* product);
// Reads up to length bytes within timeout ms; count gets the bytes delivered. 1 success, 0 failure.
using ReadFileHIDFn = std::int32_t (*)(std::int32_t handle, std::uint8_t* buffer, std::uint32_t length,
                                       std::uint32_t* count, std::uint32_t timeout,
                                       std::int32_t stopWhenIdle);
// Writes length bytes in 7-byte reports; written gets 9 per report sent. 1 success, 0 failure.
using WriteFileHIDFn = std::int32_t (*)(std::int32_t handle, const std::uint8_t* data, std::uint32_t length,
                                        std::uint32_t* written);
}

namespace tolvan::hidlib {

inline constexpr std::int32_t kInvalidHandle = -1;
inline constexpr const char* kTesterProductName = "ZEK-USB-HID-DEV-01";
// The USB ids the Tester enumerates under.
inline constexpr std::uint16_t TesterVendorId = 0x16D0; // the one place that names it
inline constexpr std::uint16_t TesterProductId = 0x0002;

} // namespace tolvan::hidlib
