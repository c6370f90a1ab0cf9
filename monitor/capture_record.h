#pragma once

#include <cstdint>
#include <optional>
#include <span>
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
    bool operator==(const CaptureRecord&) const = default;
};

// A line of the coded list: a complete record, or the one or two bytes of an incomplete one.
struct CodedRecord {
    CaptureRecord record;
    std::uint8_t count = 3;
    [[nodiscard]] bool complete() const { return count == 3; }
    bool operator==(const CodedRecord&) const = default;
};

// Six hex digits for a complete record, four or two for an incomplete one.
[[nodiscard]] std::string CodedText(const CodedRecord& coded);
// A stored line: the hex pairs that are valid from its start (one to three), else nullopt.
[[nodiscard]] std::optional<CodedRecord> ParseCodedLine(std::string_view line);

// Six lowercase hex digits: status, time, data ("50070b").
[[nodiscard]] std::string CodeRecord(const CaptureRecord& record);
// Two hex digits per byte of an incomplete record.
[[nodiscard]] std::string CodeBytes(std::span<const std::uint8_t> bytes);
// The record of a coded line (upper or lower case); nullopt when it is not six hex digits.
[[nodiscard]] std::optional<CaptureRecord> ParseCodedRecord(std::string_view line);

} // namespace tolvan::monitor
