#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tolvan::service {

enum class Family { V20V30, K5000 };

struct WriteEntry {
    std::uint8_t code;
    std::size_t bytes;
    Family family;
};

// Write requests 0..12: the table code, its bytes and the family whose unlock key opens it.
inline constexpr std::array<WriteEntry, 13> kWriteCatalogue{{
    {0x2F, 7, Family::V20V30},
    {0x39, 1, Family::V20V30},
    {0x30, 9, Family::V20V30},
    {0x35, 29, Family::V20V30},
    {0x3A, 28, Family::V20V30},
    {0x31, 32, Family::V20V30},
    {0x39, 30, Family::K5000},
    {0x3C, 4, Family::K5000},
    {0x42, 10, Family::K5000},
    {0x30, 10, Family::K5000},
    {0x3F, 20, Family::K5000},
    {0x3B, 3, Family::K5000},
    {0x3E, 6, Family::K5000},
}};

} // namespace tolvan::service
