#pragma once

#include <cstdint>
#include <span>

namespace tolvan::hosts {

// Whether a controller's answer acknowledges data message number: a DDCMP control message ACK
// with that response number and a good header check, then at most one data message whose length,
// header check and data check agree. A NAK is as long as an ACK, so only its contents tell them
// apart.
[[nodiscard]] bool IrdaAcknowledges(std::span<const std::uint8_t> answer, std::uint8_t number);

} // namespace tolvan::hosts
