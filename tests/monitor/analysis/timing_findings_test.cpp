// Timing and protocol findings, each at the last tick within its limit, one tick before and the
// first tick past it, with the row a jump goes to. The Tester counts from byte start to byte start
// in 8 us ticks; the limits count the idle bus after a byte of 1146 us.
#include "recording_builder.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace tolvan::monitor::analysis {
namespace {

using test::RecordingBuilder;

std::vector<Finding> findingsOf(const RecordingAnalysis& a, FindingKind kind) {
    std::vector<Finding> out;
    for (const Finding& f : a.findings()) {
        if (f.kind == kind) {
            out.push_back(f);
        }
    }
    return out;
}

struct LimitCase {
    const char* what;
    int ticks;
    std::optional<std::int64_t> measured; // the finding's measured time, none when within the limit
};

TEST(TimingFindings, ResponseTimeAgainstTheFiveMillisecondLimit) {
    for (const LimitCase& c :
         {LimitCase{"one step inside", 767, std::nullopt}, LimitCase{"at the limit", 768, std::nullopt},
          LimitCase{"one step late", 769, 5006}}) {
        SCOPED_TRACE(c.what);
        RecordingBuilder b;
        b.exchange({0x08}, {});
        b.command({0x0B}).answer({0x52, 0x0C}, c.ticks).reply();
        const auto a = b.analyse();
        const auto late = findingsOf(*a, FindingKind::LateAnswer);
        ASSERT_EQ(late.size(), c.measured ? 1U : 0U);
        if (c.measured) {
            EXPECT_EQ(late[0].measuredUs, *c.measured);
            EXPECT_EQ(late[0].limitUs, 5000);
            EXPECT_EQ(late[0].severity, Severity::Error);
            EXPECT_EQ(a->rows().slaveText(late[0].row), "52 0c 5e* ") << "the jump lands on the answer";
            EXPECT_EQ(FindingText(late[0]), "late answer: 5006 us, limit 5000 us");
        }
    }
}

TEST(TimingFindings, InterByteGapAgainstTheOneMillisecondLimit) {
    for (const bool inAnswer : {false, true}) {
        for (const LimitCase& c :
             {LimitCase{"one step inside", 267, std::nullopt}, LimitCase{"at the limit", 268, std::nullopt},
              LimitCase{"one step past", 269, 1006}}) {
            SCOPED_TRACE(std::string(c.what) + (inAnswer ? " in the answer" : " in the command"));
            RecordingBuilder b;
            if (inAnswer) {
                b.command({0x0B}).answer({0x52, 0x0C}, 10, c.ticks).reply();
            } else {
                b.gapTicks = c.ticks;
                b.command({0x0D, 0x21});
                b.gapTicks = 10;
                b.lone(0x00);
            }
            const auto a = b.analyse();
            const auto gaps = findingsOf(*a, FindingKind::InterByteGap);
            ASSERT_EQ(gaps.size(), c.measured ? 1U : 0U);
            if (c.measured) {
                EXPECT_EQ(gaps[0].measuredUs, *c.measured);
                EXPECT_EQ(gaps[0].row, inAnswer ? a->exchanges()[0].answerRow : a->exchanges()[0].commandRow);
            }
        }
    }
}

TEST(TimingFindings, SilenceAgainstTheDevicesNonResponseTime) {
    // The changer may stay silent for 2 s; polls 8 ms apart (one coarse tick) measure it exactly.
    constexpr int kCoarseTick = test::kCoarse | 1;
    for (const LimitCase& c :
         {LimitCase{"one step inside", 249, std::nullopt}, LimitCase{"at the limit", 250, std::nullopt},
          LimitCase{"one step past", 251, 2008000}}) {
        SCOPED_TRACE(c.what);
        RecordingBuilder b;
        b.gapTicks = 0;
        b.command({0x0B}).lone(0x00, 0);
        for (int i = 0; i < c.ticks; ++i) {
            b.command({0x0B}, kCoarseTick);
        }
        b.command({0x0B}, kCoarseTick).lone(0x00, 0);
        const auto a = b.analyse();
        const auto silent = findingsOf(*a, FindingKind::Silent);
        ASSERT_EQ(silent.size(), c.measured ? 1U : 0U);
        if (c.measured) {
            EXPECT_EQ(silent[0].measuredUs, *c.measured);
            EXPECT_EQ(silent[0].limitUs, 2000000);
            EXPECT_EQ(silent[0].row, a->exchanges()[1].commandRow) << "from the first unanswered poll";
        }
        EXPECT_EQ(findingsOf(*a, FindingKind::NoAnswer).size(), static_cast<std::size_t>(c.ticks));
    }
}

TEST(TimingFindings, ProtocolFindingsNameTheirRow) {
    struct Case {
        const char* what;
        std::function<void(RecordingBuilder&)> write;
        std::vector<FindingKind> kinds;
    };
    const std::vector<Case> cases{
        {"acknowledged",
         [](RecordingBuilder& b) {
             b.command({0x0B}).answer({0x52, 0x0C}).reply(0x00);
         },
         {}},
        {"missing ACK",
         [](RecordingBuilder& b) {
             b.command({0x0B}).answer({0x52, 0x0C});
         },
         {FindingKind::MissingAck}},
        {"NAK from the controller",
         [](RecordingBuilder& b) {
             b.command({0x0B}).answer({0x52, 0x0C}).reply(0xFF);
         },
         {FindingKind::Nak}},
        {"NAK from the peripheral",
         [](RecordingBuilder& b) { b.command({0x0B}).lone(0xFF); },
         {FindingKind::Nak}},
        {"RET and the answer again",
         [](RecordingBuilder& b) {
             b.command({0x0B}).answer({0x52, 0x0C}).reply(0xAA).answer({0x52, 0x0C}).reply();
         },
         {FindingKind::Ret, FindingKind::Retransmitted}},
        {"bad answer checksum",
         [](RecordingBuilder& b) {
             b.command({0x0B});
             b.recs.push_back({test::S, false, 0x52});
             b.recs.push_back({test::S, true, 0x53});
             b.reply();
         },
         {FindingKind::ChecksumError}},
        {"bad command checksum",
         [](RecordingBuilder& b) {
             b.recs.push_back({test::M, true, 0x0B});
             b.recs.push_back({test::M, false, 0x0A});
             b.lone(0x00);
         },
         {FindingKind::ChecksumError}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingBuilder b;
        c.write(b);
        const auto a = b.analyse();
        std::vector<FindingKind> kinds;
        for (const Finding& f : a->findings()) {
            kinds.push_back(f.kind);
            EXPECT_LT(f.row, a->rows().size());
            EXPECT_EQ(a->exchangeOfRow(f.row), std::optional<std::size_t>{0});
        }
        EXPECT_EQ(kinds, c.kinds);
    }
}

} // namespace
} // namespace tolvan::monitor::analysis
