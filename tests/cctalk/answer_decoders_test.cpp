// The decoders of the validator's answers: the buffered events of header 229 and the texts.
#include "cctalk/answer_texts.h"
#include "cctalk/buffered_events.h"

#include <gtest/gtest.h>
#include <vector>

namespace tolvan::cctalk {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<std::pair<int, int>> Pairs(const BufferedEvents& e) {
    std::vector<std::pair<int, int>> out;
    for (const auto& ev : e.events) {
        out.emplace_back(ev.resultA, ev.resultB);
    }
    return out;
}

TEST(BufferedEvents, NewPairsAreCountedByTheEventCounterAcrossItsWrap) {
    struct Case {
        int remembered;
        Bytes data;
        int newEvents;
        std::vector<std::pair<int, int>> events; // oldest first
        int rememberedAfter;
    };
    const Case cases[] = {
        // Coin 3 to path 1, after an inhibited coin (error 2): two new events, newest first in the buffer.
        {5, {7, 3, 1, 0, 2, 9, 9, 9, 9, 9, 9}, 2, {{0, 2}, {3, 1}}, 7},
        {7, {7, 3, 1, 0, 2, 9, 9, 9, 9, 9, 9}, 0, {}, 7},
        // 254 to 2: 255, 1 and 2 are new.
        {254, {2, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}, 3, {{3, 3}, {2, 2}, {1, 1}}, 2},
        {255, {1, 6, 2, 0, 0, 0, 0, 0, 0, 0, 0}, 1, {{6, 2}}, 1},
        // Eight new events: three were lost, the five of the buffer are still there.
        {1, {9, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}, 8, {{5, 5}, {4, 4}, {3, 3}, {2, 2}, {1, 1}}, 9},
        // A reset validator starts the counter again.
        {40, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, {}, 0},
        {0, {1, 4, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 1, {{4, 1}}, 1},
        // Not an answer of 229.
        {3, {9, 1, 1}, 0, {}, 3},
    };
    for (const auto& c : cases) {
        int remembered = c.remembered;
        const auto e = DecodeBufferedEvents(c.data, remembered);
        EXPECT_EQ(e.newEvents, c.newEvents) << c.remembered << " -> " << int{c.data[0]};
        EXPECT_EQ(Pairs(e), c.events) << c.remembered << " -> " << int{c.data[0]};
        EXPECT_EQ(remembered, c.rememberedAfter);
        EXPECT_EQ(e.lostEvents(), c.newEvents > 5 ? c.newEvents - 5 : 0);
    }
    int remembered = 9;
    EXPECT_TRUE(DecodeBufferedEvents(Bytes(11, 0), remembered).reset);
}

TEST(AnswerTexts, CodesHaveTheirTexts) {
    EXPECT_EQ(ErrorCodeText(2), "Inhibited coin");
    EXPECT_EQ(ErrorCodeText(24), "5 reject coins in sequence");
    EXPECT_EQ(ErrorCodeText(254), "Coin return mechanism activate");
    EXPECT_EQ(ErrorCodeText(3), "Error code not known");
    EXPECT_EQ(StatusText(2), "String is active");
    EXPECT_EQ(StatusText(9), "unknown");
    EXPECT_EQ(SelfCheckText(8), "fault on sorter exit sensors");
    EXPECT_EQ(SelfCheckText(2), "unknown");
    const std::pair<std::pair<int, int>, std::string> priorities[] = {
        {{0, 0}, "0special case"}, {{0, 255}, "255Request Poll"}, {{0, 9}, "9Not Known"},
        {{1, 200}, "200 ms"},      {{2, 20}, "200 ms"},           {{3, 1}, "1 seconds"},
        {{9, 2}, "2 years"},       {{12, 5}, "5 no unit"},
    };
    for (const auto& [uv, text] : priorities) {
        EXPECT_EQ(PollingPriorityText(uv.first, uv.second), text);
    }
}

TEST(AnswerTexts, InhibitOverrideAndCreditLines) {
    const auto enabled = CoinsEnabled(0x05, 0x80);
    EXPECT_TRUE(enabled[0]);
    EXPECT_FALSE(enabled[1]);
    EXPECT_TRUE(enabled[2]);
    EXPECT_TRUE(enabled[15]);
    EXPECT_FALSE(enabled[8]);
    EXPECT_EQ(InhibitHexText(0xFF, 0x0A), "ff 0a h");
    const auto ticked = OverrideTicked(0xFE);
    EXPECT_TRUE(ticked[0]);
    EXPECT_FALSE(ticked[1]);
    EXPECT_EQ(OverrideStatus(ticked), 0xFE);
    EXPECT_EQ(CreditLine("Coins", 0, 3, 1), "Coin 3 to Sorter Path 1");
    EXPECT_EQ(CreditLine("Münzen", 1, 12, 4), "Münze 12 to Sorter Path 4");
    EXPECT_EQ(AnswerCharacters(Bytes{'G', 'B', '0', '1', 0x00, 'A'}), "GB01.A");
    EXPECT_EQ(SerialNumber(Bytes{0x01, 0x02, 0x03}), 0x030201);
}

} // namespace
} // namespace tolvan::cctalk
