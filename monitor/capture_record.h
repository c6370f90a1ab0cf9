#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan::monitor {

// One byte seen on the bus, as the Tester reports it in monitor mode.
struct CaptureRecord {
    std::uint8_t status = 0; // 0x40 sent by the peripheral, 0x10 ninth bit, 0x20 coarse time unit
    std::uint8_t time = 0;   // low 8 bits of the time count
    std::uint8_t data = 0;   // the bus byte

    [[nodiscard]] bool fromSlave() const { return (status & 0x40) != 0; }
    [[nodiscard]] bool ninthBit() const { return (status & 0x10) != 0; }
    [[nodiscard]] bool coarseTime() const { return (status & 0x20) != 0; }
    // Time count since the previous byte, 0..4095.
    [[nodiscard]] int ticks() const { return (status & 0x0F) * 256 + time; }
};

// Six lowercase hex digits: status, time, data ("50070b").
[[nodiscard]] std::string CodeRecord(const CaptureRecord& record);
// Two hex digits per byte of an incomplete record.
[[nodiscard]] std::string CodeBytes(const std::uint8_t* bytes, std::size_t count);
// The record of a coded line (upper or lower case); nullopt when it is not six hex digits.
[[nodiscard]] std::optional<CaptureRecord> ParseCodedRecord(std::string_view line);

} // namespace tolvan::monitor
