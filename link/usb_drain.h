#pragma once

#include "link/link_context.h"

#include <cstddef>

namespace tolvan::link {

// Drops what a USB Tester still sends from before (the rest of a recording it streamed): reads with
// readTimeout until a read brings nothing, for at most a second, since a Tester that keeps
// streaming must not hold the caller for ever. Nothing on a serial link. Returns the bytes dropped.
std::size_t DrainUsbInput(LinkContext& context, platform::Milliseconds readTimeout);

} // namespace tolvan::link
