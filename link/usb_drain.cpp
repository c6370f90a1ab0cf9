#include "link/usb_drain.h"

#include "link/port.h"
#include "link/trace_lines.h"
#include "platform/debug_output.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tolvan::link {
namespace {

constexpr platform::Milliseconds kDrainLimit{1000};
// The trace shows the first bytes only.
constexpr std::size_t kTracedBytes = 40;

} // namespace

std::size_t DrainUsbInput(LinkContext& context, platform::Milliseconds readTimeout) {
    if (context.link.UsbFlag != 1 || !context.link.connection) {
        return 0;
    }
    std::array<std::uint8_t, 20> scratch{};
    std::vector<std::uint8_t> traced;
    std::size_t dropped = 0;
    const platform::Milliseconds start = context.clock->now();
    while (context.clock->now() - start < kDrainLimit) {
        const long n = context.link.connection->read(scratch, readTimeout, platform::Milliseconds{0});
        if (n <= 0) {
            break;
        }
        const auto got = static_cast<std::size_t>(n);
        dropped += got;
        const std::size_t keep = std::min(got, kTracedBytes - std::min(kTracedBytes, traced.size()));
        traced.insert(traced.end(), scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(keep));
    }
    if (dropped != 0 && TraceEnabled(context)) {
        platform::DebugOutput(StaleTraceLine(dropped, traced));
    }
    return dropped;
}

} // namespace tolvan::link
