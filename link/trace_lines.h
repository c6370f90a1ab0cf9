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

// "stale(NN):   " and the first 40 of the bytes dropped before a frame, newline-terminated.
[[nodiscard]] std::string StaleTraceLine(std::size_t dropped, std::span<const std::uint8_t> bytes);
// "lost answer(NN):" and its bytes, with what it means, newline-terminated.
[[nodiscard]] std::string LostAnswerLine(std::span<const std::uint8_t> data);

} // namespace tolvan::link
