#pragma once

#include "link/link_context.h"

#include <cstdint>
#include <span>

namespace tolvan::link {

// Counts an answer the Tester acknowledged that never reached the program whole, says so on the
// debugger output and tells the observer. data: its data bytes that arrived, without checksum.
void ReportLostAnswer(LinkContext& context, std::span<const std::uint8_t> data);

} // namespace tolvan::link
