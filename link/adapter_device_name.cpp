#include "link/adapter_device_name.h"

#include "hidlib/zek_hid_api.h"

#include <cctype>
#include <string>

namespace tolvan::link {

bool IsTesterInterfaceName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string vid = "vid_";
    for (int shift = 12; shift >= 0; shift -= 4) {
        vid += kDigits[(hidlib::TesterVendorId >> static_cast<unsigned>(shift)) & 0xFU];
    }
    return lower.find(vid) != std::string::npos && lower.find("pid_0002") != std::string::npos;
}

} // namespace tolvan::link
