#pragma once

#include "link/link_context.h"

#include <cstddef>

namespace tolvan::link {

// Drops the bytes waiting on the link before a frame is sent. Outside monitor mode the Tester
// speaks only when asked, so they can only answer an earlier frame; read as the answer to the
// next one they would keep the program answers behind. MDB answers among them are settled with
// the exchanges they belong to (link/mdb_exchanges.h). Bounded by time for a Tester that keeps
// streaming. Returns the number of bytes dropped.
std::size_t DrainStaleInput(LinkContext& context);

} // namespace tolvan::link
