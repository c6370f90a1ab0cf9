#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tolvan::link {

// "read(CC/RR):    " and the first 40 received bytes as " %02X", newline-terminated.
[[nodiscard]] std::string ReadTraceLine(std::size_t count, std::span<const std::uint8_t> received);
// "write(CC):" and the first 30 bytes as " %02X", newline-terminated; the bytes after FE 50 (an
// unlock key) show as " **".
[[nodiscard]] std::string WriteTraceLine(std::span<const std::uint8_t> bytes);

} // namespace tolvan::link
