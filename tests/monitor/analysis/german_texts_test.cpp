// The German reading of meanings, findings and folded lines.
#include "monitor/analysis/findings.h"
#include "monitor/analysis/german_texts.h"

#include <gtest/gtest.h>

namespace tolvan::monitor::analysis {
namespace {

TEST(GermanTexts, PhrasesAreReplacedAsWholeWordsLongestFirst) {
    const struct {
        std::string_view english;
        std::string_view german;
    } cases[] = {
        {"changer POLL: coin 0.50 to tube 2 (12 in tube)",
         "Münzwechsler POLL: Münze 0.50 in Röhre 2 (12 in Röhre)"},
        {"bill validator POLL: bill 5.00 stacked", "Banknotenleser POLL: Banknote 5.00 gestapelt"},
        {"cashless POLL: begin session funds 10.00", "Bargeldlos POLL: Sitzungsbeginn Guthaben 10.00"},
        {"late answer: 7046 us, limit 5000 us", "späte Antwort: 7046 us, Grenze 5000 us"},
        {"POLL/ACK x 9 over 9 ms", "POLL/ACK x 9 über 9 ms"},
        {"changer RESET: ACK", "Münzwechsler RESET: ACK"},
        {"coinage overflow", "coinage overflow"}, // inside a word nothing changes
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GermanText(c.english), c.german) << c.english;
    }
}

TEST(GermanTexts, EveryFindingHasAGermanName) {
    for (int k = 0; k <= static_cast<int>(FindingKind::WrongAddress); ++k) {
        const std::string_view name = FindingName(static_cast<FindingKind>(k));
        if (name.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string_view::npos) { // not NAK, RET
            EXPECT_NE(GermanText(name), name);
        }
    }
}

TEST(GermanTexts, StatisticsHeadingsInBothLanguages) {
    EXPECT_EQ(StatisticsHeadings(false)[0], "device");
    EXPECT_EQ(StatisticsHeadings(true)[0], "Gerät");
    EXPECT_EQ(StatisticsHeadings(true)[7], "p99 us");
}

} // namespace
} // namespace tolvan::monitor::analysis
