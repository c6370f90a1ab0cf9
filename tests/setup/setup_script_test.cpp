#include "setup/setup_script.h"

#include <gtest/gtest.h>

namespace tolvan::setup {
namespace {

SetupScript scriptOf(std::string_view text) {
    return SetupScript(platform::IniFile::FromBytes(text));
}

TEST(SetupScript, ChoosesTheSystemLanguageElseEnglishElseNone) {
    struct Case {
        const char* languages;
        int system;
        std::optional<std::size_t> selected;
    };
    const Case cases[] = {
        {"ITEM0=English\nITEM0CP=09\nITEM1=Deutsch\nITEM1CP=07\n", 0x07, 1},
        {"ITEM0=English\nITEM0CP=09\nITEM1=Deutsch\nITEM1CP=07\n", 0x0C, 0},
        // A later match replaces an earlier one.
        {"ITEM0=Deutsch\nITEM0CP=07\nITEM1=Schweiz\nITEM1CP=7\n", 0x07, 1},
        {"ITEM0=Deutsch\nITEM0CP=07\nITEM1=Francais\nITEM1CP=0c\n", 0x13, std::nullopt},
        // The list ends at the first missing item.
        {"ITEM0=Deutsch\nITEM0CP=07\nITEM2=English\nITEM2CP=09\n", 0x09, std::nullopt},
        {"", 0x09, std::nullopt},
    };
    for (const Case& c : cases) {
        const SetupScript script = scriptOf(std::string("[LANGUAGE]\n") + c.languages);
        EXPECT_EQ(SetupScript::ChooseLanguage(script.languages(), c.system), c.selected) << c.languages;
    }
    EXPECT_EQ(LanguageCodeOfLocale("de_DE.UTF-8"), 0x07);
    EXPECT_EQ(LanguageCodeOfLocale("en"), 0x09);
    EXPECT_EQ(LanguageCodeOfLocale("C.UTF-8"), -1);
}

// The closing text follows its own rule: the language's CLOSE, else DEFAULT's.
TEST(SetupScript, ALanguageWithoutTitleTakesEveryTextFromDefault) {
    const SetupScript script =
        scriptOf("[LANGUAGE]\nITEM0=English\nITEM0CP=09\nITEM1=Deutsch\nITEM1CP=07\n"
                 "[English]\nTITLE=Setup\nINFO=Tolvan <VERSION>\\rfor Linux\nSTART=&Go\n"
                 "[Deutsch]\nINFO=nie gelesen\nCLOSE=&Fertig\n"
                 "[DEFAULT]\nTITLE=Installation\nLNG=Sprache\nCLOSE=S&chliessen\n");
    const LanguageTexts english = script.texts("English", "1.2.3");
    EXPECT_EQ(english.section, "English");
    EXPECT_EQ(english.title, "Setup");
    EXPECT_EQ(english.info, "Tolvan 1.2.3\nfor Linux");
    EXPECT_EQ(english.start, "&Go");
    EXPECT_EQ(english.languageLabel, std::nullopt);
    EXPECT_EQ(english.close, "S&chliessen") << "English has no CLOSE";
    EXPECT_EQ(script.closeSection("English"), "DEFAULT");

    const LanguageTexts german = script.texts("Deutsch", "1.2.3");
    EXPECT_EQ(german.section, "DEFAULT");
    EXPECT_EQ(german.title, "Installation");
    EXPECT_EQ(german.info, std::nullopt);
    EXPECT_EQ(german.languageLabel, "Sprache");
    EXPECT_EQ(german.close, "&Fertig") << "a CLOSE of its own, TITLE or not";
    EXPECT_EQ(script.closeSection("Deutsch"), "Deutsch");
    EXPECT_EQ(script.texts(std::nullopt, "").section, "DEFAULT");
}

TEST(SetupScript, ColoursAreSixHexDigitsElseTheDefaults) {
    EXPECT_EQ(scriptOf("").textColour(), (Rgb{0, 0, 128}));
    EXPECT_EQ(scriptOf("").backgroundColour(), (Rgb{128, 192, 255}));
    EXPECT_EQ(scriptOf("[COLORS]\nTEXT=FF8001\nBACKGROUND=00ff00\n").textColour(), (Rgb{255, 128, 1}));
    EXPECT_EQ(scriptOf("[COLORS]\nBACKGROUND=00ff00\n").backgroundColour(), (Rgb{0, 255, 0}));
    for (const char* bad : {"FFF", "FF80011", "GG0000", "-10000", "+FFFFF"}) {
        EXPECT_EQ(scriptOf(std::string("[COLORS]\nTEXT=") + bad + "\n").textColour(), (Rgb{0, 0, 128}))
            << bad;
    }
}

} // namespace
} // namespace tolvan::setup
