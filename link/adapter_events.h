#pragma once

#include "link/link_context.h"

namespace tolvan::link {

// The adapter's HID interface went away: a USB session loses its connection.
void OnAdapterRemoval(LinkContext& context);
// The adapter's HID interface appeared: a USB session that lost it reconnects without user action.
void OnAdapterArrival(LinkContext& context);

} // namespace tolvan::link
