#pragma once

#include "link/link_context.h"
#include "platform/ini_file.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvan::link {

struct PortName {
    enum class Kind { Com, Usb };
    Kind kind = Kind::Com;
    int number = 0; // 1..9 for COMn
};

// Only "COM1".."COM9" and "USB1" name an adapter port; anything else is refused unopened.
[[nodiscard]] std::optional<PortName> ParsePortName(std::string_view name);

// The device node of COMn: the mapped path, else /dev/ttyS(n-1).
[[nodiscard]] std::string ComDevicePath(const PortMap& ports, int number);

// Fills the map from the Ports section of the settings file (COM1=/dev/ttyUSB0 ...); relative
// paths are ignored.
void LoadPortMap(const platform::IniFile& settings, PortMap& ports);

// Applies one "COMn=PATH" option; false when it is not of that form or PATH is not absolute.
bool ApplyPortMapOption(std::string_view option, PortMap& ports);

} // namespace tolvan::link
