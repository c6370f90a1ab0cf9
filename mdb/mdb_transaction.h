#pragma once

#include "link/link_context.h"

#include <cstdint>
#include <span>

namespace tolvan::mdb {

inline constexpr std::size_t kMdbMaxMessage = 38;
inline constexpr std::size_t kMdbMaxAnswer = 38;
inline constexpr int kMdbAttempts = 3;

// Decodes collected (flag, data) pairs into answer bytes: stops after the byte with the mode bit
// and before a pair whose flag is neither 0 nor 1. Returns the bytes stored (at most answer.size()).
std::size_t DecodeMdbPairs(std::span<const std::uint8_t> pairs, std::span<std::uint8_t> answer);

// One attempt: sends address and data (1..38 bytes) as command 88 and decodes the pairs into
// answer. The answer bytes, checksum included; 1 for a lone ACK/NAK; 0 when nothing came back or
// the message does not fit a frame (nothing is sent then). An event answer to the same message that
// came after its own exchange had given up is handed out first, without sending.
int MdbSend(link::LinkContext& context, std::span<const std::uint8_t> message, std::span<std::uint8_t> answer,
            link::AnswerUse use = link::AnswerUse::Reply);

// Up to three attempts, 100 ms after each failed one. 0 when no valid answer came, 1 for a single
// byte (00 ACK, FF NAK or another), n+1 for n data bytes and their checksum. attempts gets the
// number of attempts made.
int MdbTransaction(link::LinkContext& context, std::span<const std::uint8_t> message,
                   std::span<std::uint8_t> answer, int& attempts,
                   link::AnswerUse use = link::AnswerUse::Reply);
int MdbTransaction(link::LinkContext& context, std::span<const std::uint8_t> message,
                   std::span<std::uint8_t> answer);

} // namespace tolvan::mdb
