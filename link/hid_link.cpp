#include "link/hid_link.h"

#include "link/hid_binding.h"

#include <algorithm>

namespace tolvan::link {

long HidLink::write(std::span<const std::uint8_t> bytes, platform::Milliseconds /*timeout*/) {
    std::uint32_t written = 0;
    if (!HidWrite(context_, handle_, bytes, written)) {
        return -1;
    }
    return static_cast<long>(bytes.size());
}

long HidLink::read(std::span<std::uint8_t> buffer, platform::Milliseconds total,
                   platform::Milliseconds /*interval*/) {
    std::uint32_t received = 0;
    const auto timeout = static_cast<std::uint32_t>(std::clamp<long long>(total.count(), 0, 60'000));
    if (!HidRead(context_, handle_, buffer, received, timeout, 0)) {
        return -1;
    }
    return static_cast<long>(std::min<std::size_t>(received, buffer.size()));
}

} // namespace tolvan::link
