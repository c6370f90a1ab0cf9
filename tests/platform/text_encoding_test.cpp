#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace tolvan::platform {
namespace {

TEST(TextEncoding, Cp1252RoundTripsEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80\xE4"), "\xE2\x82\xAC\xC3\xA4"); // € ä
}

TEST(TextEncoding, RejectsMalformedUtf8) {
    EXPECT_TRUE(IsValidUtf8("Gr\xC3\xBC\xC3\x9F"
                            "e \xF0\x9F\x98\x80"));
    for (const char* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF", "a\x80"}) {
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    }
    EXPECT_EQ(DecodeText("\xFC"), "\xC3\xBC");
}

TEST(TextEncoding, LimitsCountCharacters) {
    const std::string text = "\xC3\xA4"
                             "bc\xE2\x82\xAC";
    EXPECT_EQ(CountChars(text), 4U);
    EXPECT_EQ(CutToChars(text, 1), "\xC3\xA4");
    EXPECT_EQ(CutToChars(text, 4), text);
    EXPECT_EQ(CutToChars(text, 0), "");
}

} // namespace
} // namespace tolvan::platform
