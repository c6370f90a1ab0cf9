#include "link/port_names.h"

namespace tolvan::link {
namespace {

bool isAbsoluteDevice(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

} // namespace

std::optional<PortName> ParsePortName(std::string_view name) {
    if (name == "USB1") {
        return PortName{PortName::Kind::Usb, 1};
    }
    if (name.size() == 4 && name.substr(0, 3) == "COM" && name[3] >= '1' && name[3] <= '9') {
        return PortName{PortName::Kind::Com, name[3] - '0'};
    }
    return std::nullopt;
}

std::string ComDevicePath(const PortMap& ports, int number) {
    if (number < 1 || number > static_cast<int>(ports.size())) {
        return {};
    }
    const std::string& mapped = ports[static_cast<std::size_t>(number - 1)];
    return mapped.empty() ? "/dev/ttyS" + std::to_string(number - 1) : mapped;
}

void LoadPortMap(const platform::IniFile& settings, PortMap& ports) {
    for (int n = 1; n <= static_cast<int>(ports.size()); ++n) {
        const std::string key = "COM" + std::to_string(n);
        const platform::ProfileRead value = settings.read("Ports", key, "", 4096);
        if (isAbsoluteDevice(value.value)) {
            ports[static_cast<std::size_t>(n - 1)] = value.value;
        }
    }
}

bool ApplyPortMapOption(std::string_view option, PortMap& ports) {
    const std::size_t eq = option.find('=');
    if (eq == std::string_view::npos) {
        return false;
    }
    const auto name = ParsePortName(option.substr(0, eq));
    const std::string_view path = option.substr(eq + 1);
    if (!name || name->kind != PortName::Kind::Com || !isAbsoluteDevice(path)) {
        return false;
    }
    ports[static_cast<std::size_t>(name->number - 1)] = std::string{path};
    return true;
}

} // namespace tolvan::link
