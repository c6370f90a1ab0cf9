// The installation's default files must load completely: a gap or a "Frei" would cut a table.
#include "app/settings_file.h"
#include "app/text_tables.h"
#include "platform/ini_file.h"
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace tolvan::app {
namespace {

std::filesystem::path resources() {
    return std::filesystem::path(TOLVAN_TEST_SOURCE_DIR) / "resources";
}

TEST(DefaultFiles, SettingsAreCompleteAndValid) {
    AppState state;
    state.BaseDirectory = resources();
    LoadSettings(state);
    EXPECT_EQ(state.ConfigState, kConfigValid);
    EXPECT_EQ(state.ProgramMode, kProgramModeCustomer);
}

TEST(DefaultFiles, EveryTextNumberIsPresentInBothLanguagesWithinItsLimit) {
    struct Table {
        const char* file;
        int count;
        std::size_t chars;
    };
    for (const Table t : {Table{"MainText.DEF", kMainTextCount, kMainTextChars},
                          Table{"CCTalkText.DEF", 95, 50}, Table{"K7Text.DEF", 95, 50}}) {
        const auto loaded = platform::IniFile::Load(resources() / "Textfiles" / t.file);
        ASSERT_EQ(loaded.status, platform::ReadStatus::Ok) << t.file;
        for (const char* section : {"English", "German"}) {
            for (int n = 1; n <= t.count; ++n) {
                const std::string key = "text" + std::to_string(n);
                ASSERT_TRUE(loaded.file.hasKey(section, key)) << t.file << " " << section << " " << key;
                const std::string value = loaded.file.read(section, key, "", 512).value;
                EXPECT_LE(platform::CountChars(value), t.chars) << t.file << " " << section << " " << key;
                EXPECT_NE(value.substr(0, 4), "Frei") << t.file << " " << section << " " << key;
            }
        }
    }
}

} // namespace
} // namespace tolvan::app
