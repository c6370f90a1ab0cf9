#include "sim/tester_frame_parser.h"

#include <gtest/gtest.h>

namespace tolvan::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::Milliseconds;

struct Fed {
    std::vector<TesterFrame> frames;
    int complaints = 0;
};

Fed Feed(TesterFrameParser& parser, const Bytes& bytes, Milliseconds at) {
    Fed fed;
    fed.frames = parser.feed(bytes, at, [&](const std::string&) { ++fed.complaints; });
    return fed;
}

TEST(TesterFrameParser, CutsBackToBackFramesAndSkipsGarbageLengthBytes) {
    TesterFrameParser parser;
    // 00 and FF cannot start a frame; then 85 0A, 01 8F and an MDB POLL to the changer.
    const Fed fed =
        Feed(parser, {0x00, 0xFF, 0x02, 0x85, 0x0A, 0x01, 0x8F, 0x02, 0x88, 0x0B}, Milliseconds{0});
    ASSERT_EQ(fed.frames.size(), 3U);
    EXPECT_EQ(fed.complaints, 2);
    EXPECT_EQ(fed.frames[0].command, 0x85);
    EXPECT_EQ(fed.frames[0].data, Bytes{0x0A});
    EXPECT_EQ(fed.frames[1].command, 0x8F);
    EXPECT_TRUE(fed.frames[1].data.empty());
    EXPECT_EQ(fed.frames[2].data, Bytes{0x0B});
}

TEST(TesterFrameParser, JoinsAFrameSplitAcrossWritesWithinTheGap) {
    TesterFrameParser parser{Milliseconds{50}};
    EXPECT_TRUE(Feed(parser, {0x03, 0x88}, Milliseconds{0}).frames.empty());
    const Fed fed = Feed(parser, {0x08, 0x00}, Milliseconds{40});
    ASSERT_EQ(fed.frames.size(), 1U);
    EXPECT_EQ(fed.frames[0].data, (Bytes{0x08, 0x00}));
    EXPECT_EQ(fed.complaints, 0);
}

TEST(TesterFrameParser, DropsAFrameWhoseLengthClaimsMoreThanWasSent) {
    TesterFrameParser parser{Milliseconds{50}};
    // The length byte claims 9 bytes, only 2 come; after the gap the next frame is read cleanly.
    EXPECT_TRUE(Feed(parser, {0x09, 0x88, 0x0B}, Milliseconds{0}).frames.empty());
    const Fed fed = Feed(parser, {0x02, 0x85, 0x0A}, Milliseconds{200});
    EXPECT_EQ(fed.complaints, 1);
    ASSERT_EQ(fed.frames.size(), 1U);
    EXPECT_EQ(fed.frames[0].command, 0x85);
    EXPECT_EQ(parser.pendingBytes(), 0U);
}

} // namespace
} // namespace tolvan::sim
