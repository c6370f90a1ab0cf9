#pragma once

#include "cctalk/echo_state.h"
#include "link/link_context.h"

#include <cstdint>
#include <span>

namespace tolvan::cctalk {

// Results of 100 or more mean that no usable answer came.
inline constexpr int kNoAnswer = 3100;
// The answer came whole but its checksum is wrong: nothing of it can be trusted.
inline constexpr int kDamagedAnswer = 3101;

// The echo the Tester returns ahead of the answer to message: the fixed length when set, else as
// detected (the whole message, the frame from 8D on, or the message's last 1, 2 or 4 bytes).
[[nodiscard]] int EchoLength(const EchoState& echo, std::size_t messageBytes);

// Sends one message through Tester command 8D and fills answer (its size is the number of answer
// bytes expected, the echo not counted). answer.size() when they all came, else kNoAnswer;
// kDamagedAnswer when the answer has the expected length but a bad checksum.
int CcTalkTransfer(link::LinkContext& context, const EchoState& echo, std::span<const std::uint8_t> message,
                   std::span<std::uint8_t> answer);

// For answers whose length only the validator knows: reads the address and n first, then n + 3
// bytes. The answer's length (5 + n) on success; an answer longer than answer.size() is read as
// far as it fits, the rest dropped, and answer.size() returned, which never equals 5 + n.
int CcTalkTransferVariable(link::LinkContext& context, const EchoState& echo,
                           std::span<const std::uint8_t> message, std::span<std::uint8_t> answer);

// Sends Request manufacturer id and sets the echo lengths from the first byte the Tester returns:
// 0, or kNoAnswer.
int DetectEcho(link::LinkContext& context, EchoState& echo);

} // namespace tolvan::cctalk
