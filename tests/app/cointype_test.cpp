#include "app/cointype.h"

#include <gtest/gtest.h>

namespace tolvan::app {
namespace {

TEST(CointypeBytes, PairsAreNibbles) {
    using Bytes = std::array<std::uint8_t, 4>;
    EXPECT_EQ(CointypeBytes("1515151500000000"), (Bytes{0xFF, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(CointypeBytes("1F15000000000000")[0], 0x1F); // "1F" reads as 1
    EXPECT_EQ(CointypeBytes("0102030405060708"), (Bytes{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(CointypeBytes("9999"), (Bytes{0x93, 0x00, 0x00, 0x00})) << "16*99+99 kept to 8 bits";
    EXPECT_EQ(CointypeBytes("15"), (Bytes{0xF0, 0x00, 0x00, 0x00}));
    EXPECT_EQ(CointypeBytes(""), (Bytes{}));
    EXPECT_EQ(CointypeBytes("xx-1"), (Bytes{0xFF, 0x00, 0x00, 0x00}));
}

} // namespace
} // namespace tolvan::app
