#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tolvan::cctalk {

// One line of text for the data of an answer to header, as the simulator's lists word it: the
// buffered events of 229 (against a counter of 0), status, self check, polling priority, inhibits,
// override, characters for the identification headers, numbers for the rest; "ACK" without data.
[[nodiscard]] std::string DescribeAnswer(std::uint8_t header, std::span<const std::uint8_t> data);

} // namespace tolvan::cctalk
