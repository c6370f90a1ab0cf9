#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tolvan::cctalk {

inline constexpr std::uint8_t kHostAddress = 1;
inline constexpr std::uint8_t kValidatorAddress = 2;
// Destination, n, source, header and checksum around the data bytes.
inline constexpr std::size_t kFrameBytes = 5;

// The byte that makes all bytes of a message add up to 0 modulo 256.
[[nodiscard]] std::uint8_t CcTalkChecksum(std::span<const std::uint8_t> bytes);

// A complete request to the coin validator: 02 n 01 header data checksum.
[[nodiscard]] std::vector<std::uint8_t> HostMessage(std::uint8_t header,
                                                    std::span<const std::uint8_t> data = {});

// Whether the bytes of one whole answer add up to 0 modulo 256 (a damaged answer does not).
[[nodiscard]] bool ChecksumGood(std::span<const std::uint8_t> answer);

} // namespace tolvan::cctalk
