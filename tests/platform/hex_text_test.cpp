#include "platform/hex_text.h"

#include <gtest/gtest.h>

namespace tolvan::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(HexText, PairsInEitherCaseWithAnySeparator) {
    const Bytes bytes{0x0B, 0xA5, 0xFF, 0x00};
    EXPECT_EQ(HexText(bytes), "0BA5FF00");
    EXPECT_EQ(HexText(bytes, " "), "0B A5 FF 00");
    EXPECT_EQ(HexText(bytes, {}, HexCase::Lower), "0ba5ff00");
    EXPECT_EQ(HexText({}, " "), "");
    EXPECT_EQ(HexByte(0x3C), "3C");
}

TEST(ParseHex, TakesPairsAndRefusesAnythingElse) {
    struct Case {
        const char* text;
        std::optional<Bytes> bytes;
    };
    const Case cases[] = {
        {"0F3C14", Bytes{0x0F, 0x3C, 0x14}},
        {"0f 3c 14", Bytes{0x0F, 0x3C, 0x14}},
        {" 3 300 ", Bytes{0x33, 0x00}},
        {"", Bytes{}},
        {"ABC", std::nullopt},
        {"0G", std::nullopt},
        {"0x32", std::nullopt},
        {"0B\t", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseHex(c.text), c.bytes) << '"' << c.text << '"';
    }
}

} // namespace
} // namespace tolvan::platform
