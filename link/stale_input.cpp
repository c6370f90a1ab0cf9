#include "link/stale_input.h"

#include "link/mdb_exchanges.h"
#include "link/port.h"
#include "link/trace_lines.h"
#include "platform/debug_output.h"

#include <array>
#include <vector>

namespace tolvan::link {
namespace {

// A Tester still streaming a monitor recording must not hold the next frame for ever.
constexpr platform::Milliseconds kDrainLimit{1000};
// What is kept to look for lost answers in; a stream beyond it is only counted.
constexpr std::size_t kKeptBytes = 4096;

} // namespace

std::size_t DrainStaleInput(LinkContext& context) {
    if (!context.link.connection) {
        return 0;
    }
    std::vector<std::uint8_t> stale;
    std::size_t dropped = 0;
    std::array<std::uint8_t, 256> chunk{};
    const platform::Milliseconds start = context.clock->now();
    while (context.clock->now() - start < kDrainLimit) {
        const long n =
            context.link.connection->read(chunk, platform::Milliseconds{0}, platform::Milliseconds{0});
        if (n <= 0) {
            break;
        }
        const auto got = static_cast<std::size_t>(n);
        dropped += got;
        const std::size_t keep = std::min(got, kKeptBytes - std::min(kKeptBytes, stale.size()));
        stale.insert(stale.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(keep));
    }
    if (dropped == 0) {
        return 0;
    }
    context.lost.staleBytes += static_cast<long long>(dropped);
    if (TraceEnabled(context)) {
        platform::DebugOutput(StaleTraceLine(dropped, stale));
    }
    if (!context.exchanges.owed.empty() || !context.exchanges.begun.empty()) {
        SettleStaleAnswers(context, stale);
    }
    return dropped;
}

} // namespace tolvan::link
