#pragma once

#include "link/link_context.h"

namespace tolvan::mdb {

// The program's one bus context: the link and, as the command sets arrive, the peripheral state.
struct Bus : link::LinkContext {};

} // namespace tolvan::mdb
