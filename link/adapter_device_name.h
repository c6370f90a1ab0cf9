#pragma once

#include <string_view>

namespace tolvan::link {

// Whether a device interface name (any case) is the Tester's: it holds "vid_" with TesterVendorId
// as four hexadecimal digits, and "pid_0002".
[[nodiscard]] bool IsTesterInterfaceName(std::string_view name);

} // namespace tolvan::link
