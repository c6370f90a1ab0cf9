#pragma once

#include "link/link_context.h"

#include <cstdint>
#include <span>

namespace tolvan::link {

// Writes a Tester frame and reads its answer into answer (wanted = answer.size(); empty: write
// only, 0). Raw mode: the result of one PortRead. Pair mode: the pairs of the answer to this frame,
// never more than answer.size(), with the answers to earlier frames that come first settled by
// use (link/mdb_exchanges.h); an MDB answer of several bytes with a good checksum is acknowledged
// (02 86 00) unless the Tester does that itself.
int TesterTransfer(LinkContext& context, std::span<const std::uint8_t> frame, std::span<std::uint8_t> answer,
                   AnswerUse use = AnswerUse::Reply);

} // namespace tolvan::link
