// The user's Textfiles after a first start and after an upgrade: new texts arrive, the user's
// settings and the texts they changed themselves stay.
#include "platform/program_paths.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace tolvan::platform {
namespace {

using std::chrono::hours;

struct Folders {
    test::TempDir dir;
    std::filesystem::path installed = dir.path() / "share" / "Textfiles";
    std::filesystem::path user = dir.path() / "user" / "Textfiles";

    // A file written with its time moved by age (negative: older).
    void put(const std::string& relative, const std::string& text, hours age) const {
        const auto path = dir.write(relative, text);
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + age);
    }
};

TEST(UserTextfiles, AFirstStartCopiesEverything) {
    Folders f;
    f.put("share/Textfiles/Booter.DEF", "[Boot]\r\nComport=COM1\r\n", hours{0});
    f.put("share/Textfiles/MainText.DEF", "[English]\r\ntext1=One\r\n", hours{0});
    UpdateUserTextfiles(f.installed, f.user);
    EXPECT_EQ(f.dir.read("user/Textfiles/Booter.DEF"), "[Boot]\r\nComport=COM1\r\n");
    EXPECT_EQ(f.dir.read("user/Textfiles/MainText.DEF"), "[English]\r\ntext1=One\r\n");
}

TEST(UserTextfiles, AnUpgradeBringsNewerTextsAndKeepsTheSettingsAndNewerOwnTexts) {
    Folders f;
    f.put("user/Textfiles/BOOTER.DEF", "[Boot]\r\nComport=COM4\r\n", hours{-48});
    f.put("user/Textfiles/MainText.DEF", "old texts", hours{-48});
    f.put("user/Textfiles/K7Text.DEF", "texts edited by the user", hours{0});
    f.put("share/Textfiles/Booter.DEF", "[Boot]\r\nComport=COM1\r\n", hours{-1});
    f.put("share/Textfiles/MainText.DEF", "new texts", hours{-1});
    f.put("share/Textfiles/K7Text.DEF", "shipped texts", hours{-1});
    f.put("share/Textfiles/CCTalkText.DEF", "a new table", hours{-1});
    UpdateUserTextfiles(f.installed, f.user);
    EXPECT_EQ(f.dir.read("user/Textfiles/BOOTER.DEF"), "[Boot]\r\nComport=COM4\r\n");
    EXPECT_FALSE(std::filesystem::exists(f.user / "Booter.DEF"));
    EXPECT_EQ(f.dir.read("user/Textfiles/MainText.DEF"), "new texts");
    EXPECT_EQ(f.dir.read("user/Textfiles/K7Text.DEF"), "texts edited by the user");
    EXPECT_EQ(f.dir.read("user/Textfiles/CCTalkText.DEF"), "a new table");
}

} // namespace
} // namespace tolvan::platform
