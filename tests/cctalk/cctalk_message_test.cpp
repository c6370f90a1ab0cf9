// ccTalk requests as the public examples give them, and the header catalogue.
#include "cctalk/cctalk_message.h"
#include "cctalk/header_catalogue.h"

#include <gtest/gtest.h>
#include <vector>

namespace tolvan::cctalk {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(CcTalkMessage, RequestsAddUpToZero) {
    struct Case {
        std::uint8_t header;
        Bytes data;
        Bytes message;
    };
    const Case cases[] = {
        {254, {}, {0x02, 0x00, 0x01, 0xFE, 0xFF}},
        {246, {}, {0x02, 0x00, 0x01, 0xF6, 0x07}},
        {229, {}, {0x02, 0x00, 0x01, 0xE5, 0x18}},
        {231, {0xFF, 0xFF}, {0x02, 0x02, 0x01, 0xE7, 0xFF, 0xFF, 0x16}},
        {184, {0x01}, {0x02, 0x01, 0x01, 0xB8, 0x01, 0x43}},
        {1, {}, {0x02, 0x00, 0x01, 0x01, 0xFC}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HostMessage(c.header, c.data), c.message) << int{c.header};
        EXPECT_TRUE(ChecksumGood(c.message));
    }
    EXPECT_FALSE(ChecksumGood(Bytes{0x01, 0x00, 0x02, 0x00, 0xFE}));
    EXPECT_FALSE(ChecksumGood(Bytes{}));
}

TEST(HeaderCatalogue, ListsThe34HeadersInOrderAndKnowsWhichItSends) {
    const auto& all = HeaderCatalogue();
    EXPECT_EQ(all.front().text, "Header 001 - Reset Device");
    EXPECT_EQ(HeaderAt(16)->header, 229);
    EXPECT_EQ(HeaderAt(34)->text, "Header 254 - Simple Poll");
    EXPECT_EQ(HeaderAt(0), nullptr);
    EXPECT_EQ(HeaderAt(35), nullptr);
    for (const int notOffered : {218, 219, 250, 251, 252, 253}) {
        EXPECT_FALSE(FindHeader(static_cast<std::uint8_t>(notOffered))->offered) << notOffered;
    }
    EXPECT_EQ(FindHeader(248)->name(), "Request Status");
    EXPECT_TRUE(FindHeader(244)->accepts(2));
    EXPECT_FALSE(FindHeader(244)->accepts(4));
    EXPECT_EQ(FindHeader(5), nullptr);
}

} // namespace
} // namespace tolvan::cctalk
