#pragma once

#include "monitor/monitor_times.h"

#include <cstdint>
#include <span>

namespace tolvan::monitor::analysis {

inline constexpr std::uint32_t kNoRow = 0xFFFFFFFFU;

// One MDB exchange: the controller's command, the peripheral's answer and the controller's reply
// to it (ACK, RET or NAK). Its bytes sit in the analysis' byte store, command first.
struct Exchange {
    std::uint32_t commandRow = kNoRow; // the row the address byte starts
    std::uint32_t answerRow = kNoRow;
    std::uint32_t replyRow = kNoRow;
    std::uint32_t firstByte = 0;
    std::uint8_t commandLength = 0;
    std::uint8_t answerLength = 0;
    std::int16_t reply = -1;      // the controller's byte after a complete answer
    bool answerComplete = false;  // the answer's last byte carried the ninth bit
    bool retransmitted = false;   // the peripheral answered again after a RET
    MicroSeconds start = 0;       // absolute time of the address byte
    MicroSeconds answerAt = 0;    // of the first answer byte
    MicroSeconds replyAt = 0;     // of the controller's reply
    std::int32_t responseUs = -1; // idle time before the first answer byte; -1 without an answer
    std::int32_t longestGapUs = 0;
    std::uint32_t longestGapRow = kNoRow;
    std::uint32_t scales = 0; // the device scales in force, see RecordingAnalysis

    std::uint8_t addressByte = 0; // address and command in one byte
    bool ack = false;             // the answer is a lone ACK

    // The device's address: the top five bits.
    [[nodiscard]] std::uint8_t address() const { return addressByte & 0xF8U; }
    [[nodiscard]] std::uint8_t command() const { return addressByte & 0x07U; }
    [[nodiscard]] bool answered() const { return answerLength > 0; }
};

// The part of the store that belongs to an exchange.
struct ExchangeBytes {
    std::span<const std::uint8_t> command;
    std::span<const std::uint8_t> answer;
};

// One byte on the bus: 11 bits at 9600 baud, rounded.
inline constexpr std::int32_t kMdbByteUs = 1146;

// The gap a record reports, in microseconds as the response column shows it: from the start of
// the previous byte to the start of this one.
[[nodiscard]] std::int32_t GapMicroseconds(const CaptureRecord& record);
// The bus idle before the byte: the gap less the previous byte's own time. The MDB limits count
// from the end of a byte.
[[nodiscard]] std::int32_t IdleMicroseconds(const CaptureRecord& record);

// True when the last byte is the low byte of the sum of the others.
[[nodiscard]] bool ChecksumMatches(std::span<const std::uint8_t> block);

} // namespace tolvan::monitor::analysis
