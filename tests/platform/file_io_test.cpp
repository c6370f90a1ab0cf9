#include "platform/file_io.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace tolvan::platform {
namespace {

TEST(FileIo, AtomicWriteReplacesAndKeepsPermissions) {
    const test::TempDir dir;
    const auto path = dir.write("a.txt", "old");
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    ASSERT_EQ(WriteFileAtomically(path, "new contents"), WriteStatus::Ok);
    EXPECT_EQ(dir.read("a.txt"), "new contents");
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary left";
}

TEST(FileIo, ReadOnlyFileIsRefusedAndUntouched) {
    const test::TempDir dir;
    const auto path = dir.write("a.txt", "old");
    std::filesystem::permissions(path, std::filesystem::perms(0444));
    EXPECT_EQ(WriteFileAtomically(path, "new"), WriteStatus::ReadOnly);
    EXPECT_EQ(dir.read("a.txt"), "old");
}

TEST(FileIo, MissingFolderFailsAndSizeLimitHolds) {
    const test::TempDir dir;
    EXPECT_EQ(WriteFileAtomically(dir.path() / "no" / "a.txt", "x"), WriteStatus::Failed);
    dir.write("big", std::string(1000, 'x'));
    EXPECT_EQ(ReadFileBytes(dir.path() / "big", 999).status, ReadStatus::TooLarge);
    EXPECT_EQ(ReadFileBytes(dir.path() / "big", 1000).bytes.size(), 1000U);
    EXPECT_EQ(ReadFileBytes(dir.path() / "none", 10).status, ReadStatus::Missing);
    EXPECT_EQ(ReadFilePrefix(dir.path() / "big", 192)->size(), 192U);
}

} // namespace
} // namespace tolvan::platform
