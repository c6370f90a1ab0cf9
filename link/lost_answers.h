#pragma once

#include "link/link_context.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tolvan::link {

// The answers of several bytes with a good checksum in a stream of (flag, data) pairs, as data
// bytes with their checksum. Bytes that do not make a pair (a raw answer, a cut pair) are skipped.
[[nodiscard]] std::vector<std::vector<std::uint8_t>> SoundAnswersIn(std::span<const std::uint8_t> pairs);

// Where the rest of an answer cut short ends in the pairs that follow it: after its first end
// pair, or the whole stream when none ends it.
[[nodiscard]] std::size_t EndOfCutAnswer(std::span<const std::uint8_t> pairs);

// Counts an answer the Tester acknowledged that never reached the program whole, says so on the
// debugger output and tells the observer. data: its data bytes that arrived, without checksum.
void ReportLostAnswer(LinkContext& context, std::span<const std::uint8_t> data);

} // namespace tolvan::link
