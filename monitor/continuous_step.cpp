#include "monitor/continuous_step.h"

#include "link/port.h"

#include <array>

namespace tolvan::monitor {

ContinuousRead ContinuousStep(link::LinkContext& context, bool completePieces) {
    std::array<std::uint8_t, 3> bytes{};
    int n = link::PortRead(context, bytes);
    if (n == -2) {
        return {ContinuousRead::Kind::NoConnection, {}};
    }
    if (n <= 0) {
        return {ContinuousRead::Kind::Empty, {}};
    }
    auto count = static_cast<std::size_t>(n);
    while (completePieces && count < bytes.size()) {
        n = link::PortRead(context, std::span{bytes}.subspan(count));
        if (n <= 0) {
            break;
        }
        count += static_cast<std::size_t>(n);
    }
    const CodedRecord coded{{bytes[0], bytes[1], bytes[2]}, static_cast<std::uint8_t>(count)};
    return {coded.complete() ? ContinuousRead::Kind::Record : ContinuousRead::Kind::Incomplete, coded};
}

} // namespace tolvan::monitor
