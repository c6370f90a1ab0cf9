#pragma once

#include "link/link_context.h"
#include "platform/device_watcher.h"

namespace tolvan::app {

// The main window's reaction to a device-change notice (bus thread): the debug notes, and the
// Tester's interface coming or going handed to the link.
void HandleDeviceChange(link::LinkContext& context, const platform::DeviceEvent& event);

} // namespace tolvan::app
