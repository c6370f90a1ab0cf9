#include "app/device_change.h"

#include "link/adapter_device_name.h"
#include "link/adapter_events.h"
#include "platform/debug_output.h"

namespace tolvan::app {

void HandleDeviceChange(link::LinkContext& context, const platform::DeviceEvent& event) {
    using Kind = platform::DeviceEvent::Kind;
    platform::DebugOutput("OnDeviceChange\n");
    if (event.kind == Kind::NoData) {
        platform::DebugOutput("OnDeviceChange - !dwData\n");
        return;
    }
    if (event.kind == Kind::OtherDeviceType) {
        platform::DebugOutput("OnDeviceChange - else\n");
        return;
    }
    platform::DebugOutput("OnDeviceChange - DBT_DEVTYP_DEVICEINTERFACE\n");
    if (!link::IsTesterInterfaceName(event.name)) {
        return;
    }
    if (event.kind == Kind::InterfaceRemoval) {
        link::OnAdapterRemoval(context);
    } else if (event.kind == Kind::InterfaceArrival) {
        link::OnAdapterArrival(context);
    }
}

} // namespace tolvan::app
