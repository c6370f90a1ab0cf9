// The Tester's pair stream cut into MDB answers when bytes are lost, split or come late.
#include "link/answer_stream.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tolvan::link {
namespace {

using Bytes = std::vector<std::uint8_t>;

// "W 52 0A 5C" for a whole answer, "C 52 0A" for a cut one.
std::vector<std::string> Answers(const StreamCut& cut) {
    std::vector<std::string> out;
    for (const StreamAnswer& a : cut.answers) {
        std::string s = a.whole() ? "W" : "C";
        for (const std::uint8_t b : a.data) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            s += ' ';
            s += kHex[b >> 4U];
            s += kHex[b & 0x0FU];
        }
        out.push_back(s);
    }
    return out;
}

struct Case {
    const char* what;
    Bytes stream;
    std::size_t seam;
    std::vector<std::string> answers;
    std::size_t left; // bytes of an answer not ended yet
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases{
        {"a coin answer and a lone ACK", {0, 0x52, 0, 0x0A, 1, 0x5C, 1, 0x00}, 0, {"W 52 0A 5C", "W 00"}, 0},
        {"its checksum byte lost, the next answer right behind",
         {0, 0x52, 0, 0x0A, 1, 0, 0x52, 0, 0x0A, 1, 0x5C},
         0,
         {"C 52 0A", "W 52 0A 5C"},
         0},
        {"its checksum byte lost, a lone ACK behind",
         {0, 0x52, 0, 0x0A, 1, 1, 0x00},
         0,
         {"C 52 0A", "W 00"},
         0},
        {"a lone ACK lost its byte: not an answer 01", {1, 1, 0x00, 1, 0x00}, 0, {"W 00", "W 00"}, 0},
        {"a lone ACK lost its byte before a coin answer",
         {1, 0, 0x52, 0, 0x0A, 1, 0x5C},
         0,
         {"W 52 0A 5C"},
         0},
        {"a lone ACK lost its byte before a coin answer that lost its checksum",
         {1, 0x00, 1, 0, 0x53, 0, 0x15, 1, 1, 0x00},
         0,
         {"W 00", "C", "C 53 15", "W 00"},
         0},
        {"a coin answer that lost its checksum, then a lone ACK that lost its byte",
         {0, 0x51, 0, 0x15, 1, 1},
         0,
         {"C 51 15", "C"},
         0},
        {"cut where the line went quiet, a new answer after it",
         {0, 0x52, 0, 0x0A, 0, 0x51, 1, 0x51},
         4,
         {"C 52 0A", "W 51 51"},
         0},
        {"split where the line went quiet: whole after all",
         {0, 0x52, 0, 0x0A, 1, 0x5C},
         2,
         {"W 52 0A 5C"},
         0},
        {"a byte that cannot be a flag", {0, 0x52, 0x2E, 1, 0x00}, 0, {"C 52", "W 00"}, 0},
        {"a damaged answer stays one", {0, 0x52, 0, 0x0A, 1, 0x06}, 0, {"W 52 0A 06"}, 0},
        {"not ended yet", {1, 0x00, 0, 0x52, 0}, 0, {"W 00"}, 3},
    };
    return cases;
}

TEST(AnswerStream, LostBytesDoNotPutTheAnswersAfterThemOutOfStep) {
    for (const Case& c : Cases()) {
        const StreamCut cut = CutPairStream(c.stream, c.seam);
        EXPECT_EQ(Answers(cut), c.answers) << c.what;
        EXPECT_EQ(c.stream.size() - cut.consumed, c.left) << c.what;
    }
}

// The PC reads the stream two bytes at a time and cuts what has come after each read: the answers
// are those of the whole stream, also when a lost byte put the reads out of step with the pairs.
TEST(AnswerStream, TheReadsTheBytesCameInDoNotChangeTheAnswers) {
    for (const Case& c : Cases()) {
        if (c.seam != 0) {
            continue; // a seam is where the reads paused
        }
        for (const std::size_t first : {std::size_t{1}, std::size_t{2}}) {
            if (first == 2 && c.stream.size() > 2 && c.stream[0] == 1 && c.stream[1] <= 1) {
                continue; // a read that ends right after a lone 00 or 01 takes it as an answer:
                          // waiting for what follows would cost every ACK a read time-out
            }
            Bytes begun;
            std::vector<std::string> answers;
            const auto cut = [&](bool final) {
                const StreamCut part = CutPairStream(begun, 0, final);
                const auto more = Answers(part);
                answers.insert(answers.end(), more.begin(), more.end());
                begun.erase(begun.begin(), begun.begin() + static_cast<std::ptrdiff_t>(part.consumed));
            };
            for (std::size_t i = 0; i < c.stream.size();) {
                const std::size_t n = std::min(i == 0 ? first : 2, c.stream.size() - i);
                begun.insert(begun.end(), c.stream.begin() + static_cast<std::ptrdiff_t>(i),
                             c.stream.begin() + static_cast<std::ptrdiff_t>(i + n));
                i += n;
                cut(false);
            }
            if (c.left == 0) {
                cut(true);
            }
            EXPECT_EQ(answers, c.answers) << c.what << ", first read " << first;
        }
    }
}

TEST(AnswerStream, WhatTheNextBytesMustTellWaitsForThem) {
    // A checksum that fails with the next answer only begun: lost byte or damage shows later.
    const Bytes begun{0, 0x52, 0, 0x0A, 1, 0, 0x52};
    EXPECT_TRUE(CutPairStream(begun, 0, false).answers.empty());
    EXPECT_EQ(Answers(CutPairStream(begun, 0, true)), (std::vector<std::string>{"W 52 0A 00"}));
    Bytes whole = begun;
    whole.insert(whole.end(), {0, 0x0A, 1, 0x5C});
    EXPECT_EQ(Answers(CutPairStream(whole, 0, false)), (std::vector<std::string>{"C 52 0A", "W 52 0A 5C"}));
    // A flag 1 left of a lost byte: a byte that cannot be a flag after a lone 00 leaves only the
    // reading that shifts it.
    EXPECT_TRUE(CutPairStream(Bytes{1, 0, 0x53}, 0, false).answers.empty());
    // No peripheral answers the single byte 01: a lone ACK that lost its byte and the flag of the
    // next answer, whose byte has not come yet.
    EXPECT_TRUE(CutPairStream(Bytes{1, 1}, 0, false).answers.empty());
    EXPECT_EQ(Answers(CutPairStream(Bytes{1, 1, 0x00}, 0, true)), (std::vector<std::string>{"W 00"}));
}

// A JUST RESET cut to its 00 makes one sound answer with any answer behind it. Where the bytes
// behind it came after the next frame went out, they are that frame's answer; a lone byte there
// can still be the checksum that came late.
TEST(AnswerStream, AtAFrameSeamAnAnswerOfDataBeginsThere) {
    struct Seamed {
        const char* what;
        Bytes stream;
        Seam kind;
        std::vector<std::string> answers;
    };
    const std::vector<Seamed> cases{
        {"a cut JUST RESET, a Vend Denied after the frame",
         {0, 0x00, 0, 0x06, 1, 0x06},
         Seam::Frame,
         {"C 00", "W 06 06"}},
        {"the same bytes after a quiet line only", {0, 0x00, 0, 0x06, 1, 0x06}, Seam::Quiet, {"W 00 06 06"}},
        {"its checksum after the frame", {0, 0x00, 1, 0x00}, Seam::Frame, {"W 00 00"}},
        {"a coin answer cut, its repeat after the frame",
         {0, 0x52, 0, 0x0A, 0, 0x52, 0, 0x0A, 1, 0x5C},
         Seam::Frame,
         {"C 52 0A", "W 52 0A 5C"}},
    };
    for (const Seamed& c : cases) {
        const std::size_t seam = c.stream[1] == 0x00 ? 2 : 4;
        EXPECT_EQ(Answers(CutPairStream(c.stream, seam, true, c.kind)), c.answers) << c.what;
    }
}

} // namespace
} // namespace tolvan::link
