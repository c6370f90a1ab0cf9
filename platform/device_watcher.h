#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::platform {

// A device-change notice as the main window sees it.
struct DeviceEvent {
    enum class Kind {
        InterfaceArrival,
        InterfaceRemoval,
        InterfaceOther, // an interface event that is neither (changed, bound)
        OtherDeviceType,
        NoData,
    };
    Kind kind = Kind::NoData;
    // The interface name in the form "\\?\hid#vid_xxxx&pid_yyyy#<node>", so the Tester can be
    // recognised by vendor and product id on every platform.
    std::string name;
};

// Watches HID interfaces coming and going. fd() becomes readable when events wait; readEvents()
// takes them without blocking.
class DeviceWatcher {
public:
    virtual ~DeviceWatcher() = default;
    [[nodiscard]] virtual int fd() const = 0;
    [[nodiscard]] virtual std::vector<DeviceEvent> readEvents() = 0;
};

// The system's watcher of the hidraw subsystem; null with error filled when it cannot run.
[[nodiscard]] std::unique_ptr<DeviceWatcher> OpenHidDeviceWatcher(std::string& error);

// The interface name of a hidraw node from its sysfs path, whose parent is the HID device
// "BBBB:VVVV:PPPP.NNNN"; "" when the path names none.
[[nodiscard]] std::string HidInterfaceName(std::string_view devpath, std::string_view devnode);

} // namespace tolvan::platform
