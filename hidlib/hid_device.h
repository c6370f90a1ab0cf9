#pragma once

#include <cstdint>
#include <span>

namespace tolvan::hidlib {

inline constexpr std::size_t kReportBytes = 9;
using Report = std::span<std::uint8_t, kReportBytes>;
using ConstReport = std::span<const std::uint8_t, kReportBytes>;

// One open adapter as the report logic sees it: 9-byte reports, report number 0 first.
class HidDevice {
public:
    virtual ~HidDevice() = default;
    // Bytes written (9), or -1 when the write failed.
    virtual long writeReport(ConstReport report) = 0;
    // Waits up to timeoutMs for one input report: bytes read (9), 0 when none came, -1 on failure.
    virtual long readReport(Report report, std::uint32_t timeoutMs) = 0;
    virtual void sleepMs(std::uint32_t ms) = 0;
};

} // namespace tolvan::hidlib
