#include "platform/file_names.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace tolvan::platform {
namespace {

TEST(FileNames, JoinsBackslashNames) {
    EXPECT_EQ(JoinBackslashPath("/base", "LongTerm\\MDBMon3.bin"),
              std::filesystem::path("/base/LongTerm/MDBMon3.bin"));
    EXPECT_EQ(JoinBackslashPath("/base", "\\Textfiles\\\\Booter.DEF"),
              std::filesystem::path("/base/Textfiles/Booter.DEF"));
}

TEST(FileNames, FindsWithoutRegardToCaseAndPrefersExact) {
    const test::TempDir dir;
    dir.write("textfiles/BOOTER.def", "x");
    EXPECT_EQ(FindNoCase(dir.path(), "Textfiles\\booter.DEF"), dir.path() / "textfiles" / "BOOTER.def");
    EXPECT_FALSE(FindNoCase(dir.path(), "Textfiles\\MainText.DEF"));
    dir.write("textfiles/booter.DEF", "y");
    EXPECT_EQ(FindNoCase(dir.path(), "textfiles/booter.DEF"), dir.path() / "textfiles" / "booter.DEF");
    EXPECT_FALSE(FindNoCase(dir.path() / "absent", "x"));
}

} // namespace
} // namespace tolvan::platform
