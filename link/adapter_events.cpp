#include "link/adapter_events.h"

#include "link/hid_binding.h"
#include "link/hid_link.h"
#include "platform/debug_output.h"

namespace tolvan::link {

void OnAdapterRemoval(LinkContext& context) {
    platform::DebugOutput("DBT_DEVICEREMOVECOMPLETE\n");
    // A serial session is not the unplugged device's.
    if (context.link.UsbFlag == 1) {
        context.link.connection.reset();
    }
}

void OnAdapterArrival(LinkContext& context) {
    platform::DebugOutput("DBT_DEVICEARRIVAL\n");
    platform::DebugOutput("OnNewDevice\n");
    if (context.link.UsbFlag != 1) {
        return;
    }
    context.link.connection.reset();
    const std::int32_t handle = HidOpen(context, hidlib::kTesterProductName);
    if (handle != hidlib::kInvalidHandle) {
        context.link.connection = std::make_unique<HidLink>(context, handle);
    }
}

} // namespace tolvan::link
