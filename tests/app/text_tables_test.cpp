#include "app/language_switch.h"
#include "app/text_tables.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <vector>

namespace tolvan::app {
namespace {

TEST(LoadTexts, GapsEmptiesFreiAndLimits) {
    const tolvan::test::TempDir dir;
    dir.write("Textfiles/K7Text.DEF",
              "[English]\ntext1=One\ntext2=\ntext3=" + std::string(60, 'k') +
                  "\ntext4=Frei ends it\ntext5=Five\n[German]\ntext1=Eins\ntext3=Drei\n");
    std::vector<std::string> table(6, "old");
    LoadSequentialTexts(dir.path(), 0, kK7TextFile, table, kDialogTextChars);
    EXPECT_EQ(table, (std::vector<std::string>{"One", "old", std::string(50, 'k'), "old", "old", "old"}));

    // Language flag 2 means German too; the gap at text2 ends the table.
    LoadSequentialTexts(dir.path(), 2, kK7TextFile, table, kDialogTextChars);
    EXPECT_EQ(table[0], "Eins");
    EXPECT_EQ(table[2], std::string(50, 'k'));

    // Chosen entries land at their destination index.
    std::vector<std::string> picked(2);
    const int numbers[] = {5, 1};
    LoadTexts(dir.path(), 0, kK7TextFile, numbers, picked, kDialogTextChars);
    EXPECT_EQ(picked, (std::vector<std::string>{"Five", "One"}));
}

TEST(LoadTexts, MissingFileTouchesNothing) {
    const tolvan::test::TempDir dir;
    std::vector<std::string> table(3, "keep");
    LoadSequentialTexts(dir.path(), 0, kCcTalkTextFile, table, kDialogTextChars);
    EXPECT_EQ(table, std::vector<std::string>(3, "keep"));
}

TEST(LanguageSwitch, ReloadsAndKeepsEntriesTheNewLanguageLacks) {
    const tolvan::test::TempDir dir;
    dir.write("Textfiles/Booter.DEF", "[Boot]\nSprache=0\n");
    std::string english = "[English]\n";
    std::string german = "[German]\n";
    for (int n = 1; n <= 10; ++n) {
        english += "text" + std::to_string(n) + "=E" + std::to_string(n) + "\n";
        if (n != 7) {
            german += "text" + std::to_string(n) + "=D" + std::to_string(n) + "\n";
        }
    }
    dir.write("Textfiles/MainText.DEF", english + german + "[English]\ntext11=never\n");
    AppState state;
    state.BaseDirectory = dir.path();
    LoadSettings(state);
    LoadMainTexts(state);
    EXPECT_EQ(MainText(state, 7), "E7");
    EXPECT_EQ(MainText(state, 11), "");
    EXPECT_EQ(MainText(state, 0), "");
    EXPECT_EQ(MainText(state, 551), "");

    ASSERT_EQ(SwitchLanguage(state, 1), SaveResult::Saved);
    EXPECT_EQ(MainText(state, 6), "D6");
    EXPECT_EQ(MainText(state, 7), "E7");
    EXPECT_EQ(MainText(state, 8), "E8");
    EXPECT_NE(dir.read("Textfiles/Booter.DEF").find("\nSprache=1\n"), std::string::npos);
}

TEST(MainText, CutTo100Characters) {
    const tolvan::test::TempDir dir;
    dir.write("Textfiles/MainText.DEF", "[English]\ntext1=" + std::string(119, 'a') + "\xC3\xA4\n");
    AppState state;
    state.BaseDirectory = dir.path();
    LoadMainTexts(state);
    EXPECT_EQ(MainText(state, 1), std::string(100, 'a'));
}

TEST(MainText, OneWindows1252LineLeavesTheUtf8LinesAlone) {
    const tolvan::test::TempDir dir;
    // text2 was saved by an editor in Windows-1252 (0xFC is ü there, invalid in UTF-8).
    dir.write("Textfiles/MainText.DEF", "[German]\r\ntext1=M\xC3\xBC"
                                        "nze\r\ntext2=Zur\xFC"
                                        "ck\r\ntext3=Stra\xC3\x9F"
                                        "e \xE2\x82\xAC\r\n");
    AppState state;
    state.BaseDirectory = dir.path();
    state.Settings.Language = 1;
    LoadMainTexts(state);
    EXPECT_EQ(MainText(state, 1), "M\xC3\xBC"
                                  "nze");
    EXPECT_EQ(MainText(state, 2), "Zur\xC3\xBC"
                                  "ck");
    EXPECT_EQ(MainText(state, 3), "Stra\xC3\x9F"
                                  "e \xE2\x82\xAC");
}

} // namespace
} // namespace tolvan::app
