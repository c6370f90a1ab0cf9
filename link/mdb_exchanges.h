#pragma once

#include "link/link_context.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tolvan::link {

// Which MDB exchange the Tester's answers belong to, when the program may take one and when one is
// lost. The Tester answers its frames in order, one answer each at most, so an answer that comes
// after its exchange gave up arrives before the answers of the frames sent since.
//
// Firmware 2.6 and older: nothing is acknowledged but what the program acknowledges itself, right
// after the answer of the frame it just sent; the peripheral sends an answer nobody acknowledged
// again, so a late answer is a copy and is dropped, and an event answer that comes again after the
// program took it (its ACK lost) is acknowledged but not taken twice.
// Firmware 2.7 and newer: the Tester acknowledges every sound answer on the bus, so every one is
// new: a late event answer is kept for the next exchange of its frame, and one the link cut is lost.

[[nodiscard]] bool IsMdbFrame(std::span<const std::uint8_t> frame);

// An MDB frame has been written; its answer is owed from now.
void ExchangeSent(LinkContext& context, std::span<const std::uint8_t> frame, AnswerUse use);

// Settles the answers that end in bytes found waiting before a frame: they answer earlier frames.
void SettleStaleAnswers(LinkContext& context, std::span<const std::uint8_t> stale);

// Before a frame that is not MDB: the Tester answers in order, so the answers still owed come
// first. Waits for them (no longer than the latest answer any Tester gives) and settles them.
void AwaitOwedAnswers(LinkContext& context);

// Reads the answer to the frame just written, settling on the way the answers of earlier frames
// that come before it. Returns the answer's (flag, data) pairs, at most answer.size() bytes; an
// answer of several bytes with a good checksum is acknowledged (02 86 00) unless the Tester does it.
int CollectMdbAnswer(LinkContext& context, std::span<const std::uint8_t> frame, AnswerUse use,
                     std::span<std::uint8_t> answer);

// The peripheral was sent a RESET: what it sends from now on is new, even an event answer like the
// one taken last (a JUST RESET after the one before the reset).
void ForgetTakenEvents(LinkContext& context);

// Keeps an event answer taken and acknowledged for the next exchange of its frame.
void HoldAnswer(LinkContext& context, std::span<const std::uint8_t> frame,
                std::span<const std::uint8_t> answer);

// An event answer that came after its exchange had given up, for this frame: data and checksum.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> TakeHeldAnswer(LinkContext& context,
                                                                      std::span<const std::uint8_t> frame);

// The connection closes: the answers still owed never come, and event answers the Tester
// acknowledged that were kept for a next exchange are lost unless the caller took them first.
void ForgetExchanges(LinkContext& context);

} // namespace tolvan::link
