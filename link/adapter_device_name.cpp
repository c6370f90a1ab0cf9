#include "link/adapter_device_name.h"

#include "hidlib/zek_hid_api.h"
#include "platform/hex_text.h"

#include <array>
#include <cctype>
#include <string>

namespace tolvan::link {

bool IsTesterInterfaceName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::array<std::uint8_t, 2> id{static_cast<std::uint8_t>(hidlib::TesterVendorId >> 8U),
                                         static_cast<std::uint8_t>(hidlib::TesterVendorId & 0xFFU)};
    const std::string vid = "vid_" + platform::HexText(id, {}, platform::HexCase::Lower);
    return lower.find(vid) != std::string::npos && lower.find("pid_0002") != std::string::npos;
}

} // namespace tolvan::link
