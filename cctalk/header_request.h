#pragma once

#include "cctalk/echo_state.h"
#include "mdb/bus.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace tolvan::cctalk {

inline constexpr int kReplyOk = 0;
// An answer came, but not with a data length the header allows ("ERROR" for the user).
inline constexpr int kWrongLength = 1;

// One header's request and its checked answer.
struct HeaderReply {
    int result = 0;                 // kReplyOk, kWrongLength, or the transfer's kNoAnswer / kDamagedAnswer
    std::vector<std::uint8_t> data; // the answer's data bytes when result is kReplyOk

    [[nodiscard]] bool ok() const { return result == kReplyOk; }
    [[nodiscard]] bool failed() const { return result >= 100; }
    [[nodiscard]] std::uint8_t at(std::size_t i) const { return i < data.size() ? data[i] : 0; }
};

// Sends header with data to the validator and checks the answer's length against what the header
// allows: one length by the fixed-length transfer, several by the variable-length one. An answer
// with a bad checksum is never handed on. Headers the host does not know answer kWrongLength.
[[nodiscard]] HeaderReply SendHeader(mdb::Bus& bus, const EchoState& echo, std::uint8_t header,
                                     std::span<const std::uint8_t> data = {});
[[nodiscard]] HeaderReply SendHeader(mdb::Bus& bus, const EchoState& echo, std::uint8_t header,
                                     std::initializer_list<std::uint8_t> data);

// Any header, the answer taken by the variable-length transfer whatever its length (the CLI's send).
[[nodiscard]] HeaderReply SendAnyHeader(mdb::Bus& bus, const EchoState& echo, std::uint8_t header,
                                        std::span<const std::uint8_t> data);

} // namespace tolvan::cctalk
