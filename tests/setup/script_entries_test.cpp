/*
 * Checks three readers of setup script text through tables: registry entries, shortcut entries and
 * paths confined to a destination folder. Each row gives an input and either the expected parts or
 * a refusal. The rows are independent of each other, and the failure messages carry the input
 * text. For registry and shortcut entries a refused row ends at the empty result, so its other
 * columns are fillers.
 */
#include "setup/script_entries.h"

#include <gtest/gtest.h>

namespace tolvan::setup {
namespace {

TEST(RegistryEntry, ParsesTheHiveTypeKeyNameAndData) {
    struct Case {
        const char* text;
        bool valid;
        platform::Hive hive;
        char type;
        const char* key;
        const char* name;
        const char* data;
    };
    // The two letters before the colon give the hive (M or U) and the type (S or D). The first =
    // ends the name and the last backslash before it ends the key: in the Path row the data stays
    // C:\x=y with its own backslash and =. Name and data may be empty for S, but D needs a number.
    const Case cases[] = {
        {"MD:SOFTWARE\\Example\\Count=12", true, platform::Hive::LocalMachine, 'D', "SOFTWARE\\Example",
         "Count", "12"},
        {"US:SOFTWARE\\ZEK\\Tolvan\\Path=C:\\x=y", true, platform::Hive::CurrentUser, 'S',
         "SOFTWARE\\ZEK\\Tolvan", "Path", "C:\\x=y"},
        {"US:Key\\=", true, platform::Hive::CurrentUser, 'S', "Key", "", ""},
        {"XS:SOFTWARE\\Example\\Name=1", false, {}, 0, "", "", ""},
        {"MX:SOFTWARE\\Example\\Name=1", false, {}, 0, "", "", ""},
        {"MS;SOFTWARE\\Example\\Name=1", false, {}, 0, "", "", ""},
        {"MS:SOFTWARE\\Example\\Name", false, {}, 0, "", "", ""},
        {"MS:Name=1", false, {}, 0, "", "", ""},
        {"MD:SOFTWARE\\Example\\Count=twelve", false, {}, 0, "", "", ""},
        {"MD:SOFTWARE\\Example\\Count=", false, {}, 0, "", "", ""},
        {"MS:", false, {}, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        const auto e = ParseRegistryEntry(c.text);
        ASSERT_EQ(e.has_value(), c.valid) << c.text;
        if (e) {
            EXPECT_EQ(e->hive, c.hive) << c.text;
            EXPECT_EQ(e->typeLetter, c.type) << c.text;
            EXPECT_EQ(e->key, c.key) << c.text;
            EXPECT_EQ(e->name, c.name) << c.text;
            EXPECT_EQ(e->data, c.data) << c.text;
        }
    }
}

TEST(ShortcutEntry, TakesTheOptionalFolderNumberNameAndTarget) {
    struct Case {
        const char* text;
        // False when the text is a name alone, without a + and a target.
        bool withTarget;
        bool valid;
        int folder;
        const char* name;
        const char* target;
        const char* word;
    };
    // Two hex digits and a colon choose the folder; without them it is 0x02, so Tool+bin\tool
    // lands in PROGRAMS. Number 0x1A is accepted too and gives the word SOMEWHERE. The target
    // keeps its slashes as written.
    const Case cases[] = {
        {"0B:Tool+bin\\tool.exe", true, true, 0x0B, "Tool", "bin\\tool.exe", "STARTMENU"},
        {"Tool+bin\\tool", true, true, 0x02, "Tool", "bin\\tool", "PROGRAMS"},
        {"00:Tolvan+bin/tolvan", true, true, 0x00, "Tolvan", "bin/tolvan", "DESKTOP"},
        {"1a:Odd+x", true, true, 0x1A, "Odd", "x", "SOMEWHERE"},
        {"Tool", true, false, 0, "", "", ""},
        {"0B:+bin\\tool", true, false, 0, "", "", ""},
        {"00:Tolvan", false, true, 0x00, "Tolvan", "", "DESKTOP"},
        {"Tolvan", false, true, 0x02, "Tolvan", "", "PROGRAMS"},
        {"", false, false, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        const auto e = ParseShortcutEntry(c.text, c.withTarget);
        ASSERT_EQ(e.has_value(), c.valid) << c.text;
        if (e) {
            EXPECT_EQ(e->folder, c.folder) << c.text;
            EXPECT_EQ(e->name, c.name) << c.text;
            EXPECT_EQ(e->target, c.target) << c.text;
            EXPECT_EQ(FolderWord(e->folder), c.word) << c.text;
        }
    }
}

TEST(ConfinedPath, StaysInsideTheDestination) {
    const std::filesystem::path dest = "/opt/prefix/Tolvan";
    struct Case {
        const char* relative;
        const char* expected; // nullptr: refused
    };
    // Dots are resolved before the check: a\..\b stays inside as b, while a/../../other climbs
    // above the destination and is refused. Backslashes count as separators. A drive letter is
    // refused even when no slash follows it, as in c:relative.
    const Case cases[] = {
        {"Data", "/opt/prefix/Tolvan/Data"},
        {"bin\\tool.exe", "/opt/prefix/Tolvan/bin/tool.exe"},
        {"a\\..\\b", "/opt/prefix/Tolvan/b"},
        {"./a//b/", "/opt/prefix/Tolvan/a/b"},
        {"", "/opt/prefix/Tolvan"},
        {".", "/opt/prefix/Tolvan"},
        {"..", nullptr},
        {"..\\other", nullptr},
        {"a/../../other", nullptr},
        {"/etc/passwd", nullptr},
        {"\\etc\\passwd", nullptr},
        {"C:\\Windows", nullptr},
        {"c:relative", nullptr},
    };
    for (const Case& c : cases) {
        const auto p = ConfinedPath(dest, c.relative);
        if (c.expected == nullptr) {
            EXPECT_FALSE(p) << c.relative;
        } else {
            ASSERT_TRUE(p) << c.relative;
            EXPECT_EQ(*p, std::filesystem::path(c.expected)) << c.relative;
        }
    }
}

} // namespace
} // namespace tolvan::setup
