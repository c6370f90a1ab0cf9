#include "platform/device_watcher.h"

#include <cctype>
#include <libudev.h>

namespace tolvan::platform {
namespace {

bool IsHex(std::string_view text) {
    for (const char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return !text.empty();
}

// "0003:16D0:0002.0005" gives vendor and product.
bool ParseHidDeviceName(std::string_view part, std::string_view& vendor, std::string_view& product) {
    if (part.size() < 16 || part[4] != ':' || part[9] != ':' || part[14] != '.') {
        return false;
    }
    vendor = part.substr(5, 4);
    product = part.substr(10, 4);
    return IsHex(part.substr(0, 4)) && IsHex(vendor) && IsHex(product) && IsHex(part.substr(15));
}

class UdevHidWatcher final : public DeviceWatcher {
public:
    UdevHidWatcher(udev* context, udev_monitor* monitor) : udev_(context), monitor_(monitor) {}
    ~UdevHidWatcher() override {
        udev_monitor_unref(monitor_);
        udev_unref(udev_);
    }
    UdevHidWatcher(const UdevHidWatcher&) = delete;
    UdevHidWatcher& operator=(const UdevHidWatcher&) = delete;

    [[nodiscard]] int fd() const override { return udev_monitor_get_fd(monitor_); }

    [[nodiscard]] std::vector<DeviceEvent> readEvents() override {
        std::vector<DeviceEvent> events;
        while (udev_device* device = udev_monitor_receive_device(monitor_)) {
            events.push_back(toEvent(device));
            udev_device_unref(device);
        }
        return events;
    }

private:
    static DeviceEvent toEvent(udev_device* device) {
        DeviceEvent event;
        const char* action = udev_device_get_action(device);
        const char* devpath = udev_device_get_devpath(device);
        const char* devnode = udev_device_get_devnode(device);
        if (action == nullptr || devpath == nullptr) {
            return event; // NoData
        }
        const std::string_view what(action);
        event.kind = what == "add"      ? DeviceEvent::Kind::InterfaceArrival
                     : what == "remove" ? DeviceEvent::Kind::InterfaceRemoval
                                        : DeviceEvent::Kind::InterfaceOther;
        event.name = HidInterfaceName(devpath, devnode != nullptr ? devnode : "");
        return event;
    }

    udev* udev_;
    udev_monitor* monitor_;
};

} // namespace

std::string HidInterfaceName(std::string_view devpath, std::string_view devnode) {
    std::size_t start = 0;
    while (start <= devpath.size()) {
        const std::size_t end = std::min(devpath.find('/', start), devpath.size());
        std::string_view vendor;
        std::string_view product;
        if (ParseHidDeviceName(devpath.substr(start, end - start), vendor, product)) {
            return "\\\\?\\hid#vid_" + std::string(vendor) + "&pid_" + std::string(product) + "#" +
                   std::string(devnode);
        }
        start = end + 1;
    }
    return {};
}

std::unique_ptr<DeviceWatcher> OpenHidDeviceWatcher(std::string& error) {
    udev* context = udev_new();
    if (context == nullptr) {
        error = "udev is not available";
        return nullptr;
    }
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    if (monitor == nullptr ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        error = "cannot watch the hidraw devices";
        if (monitor != nullptr) {
            udev_monitor_unref(monitor);
        }
        udev_unref(context);
        return nullptr;
    }
    return std::make_unique<UdevHidWatcher>(context, monitor);
}

} // namespace tolvan::platform
