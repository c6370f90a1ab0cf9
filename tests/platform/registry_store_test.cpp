#include "platform/debug_flags.h"
#include "platform/registry_store.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace tolvan::platform {
namespace {

struct DebugCase {
    const char* user;    // contents of the current user's hive, or nullptr for no file
    const char* machine; // likewise for the machine
    std::uint32_t flags;
};

TEST(DebugFlags, TakesTheDwordOfTheFirstHiveThatHasTheKey) {
    const DebugCase cases[] = {
        {nullptr, nullptr, 0x8000},
        {"[SOFTWARE\\ZEK\\Tolvan]\nDEBUG=dword:00000003\n", nullptr, 0x8003},
        {"[software\\zek\\tolvan]\nDEBUG=dword:000000ff\n", nullptr, 0x8003},
        {"[SOFTWARE\\ZEK\\Tolvan]\nDEBUG=sz:3\n", nullptr, 0x8000},
        {"[SOFTWARE\\ZEK\\Tolvan]\nDEBUG=dword:zz\n", nullptr, 0x8000},
        {nullptr, "[SOFTWARE\\ZEK\\Tolvan]\nDEBUG=dword:00000002\n", 0x8002},
        // The user's key opens, so the machine's value is not consulted.
        {"[SOFTWARE\\ZEK\\Tolvan]\n", "[SOFTWARE\\ZEK\\Tolvan]\nDEBUG=dword:00000001\n", 0x8000},
        {"[Other]\nDEBUG=dword:1\n", "[SOFTWARE\\ZEK\\Tolvan]\nDEBUG=dword:00000001\n", 0x8001},
    };
    for (const DebugCase& c : cases) {
        const test::TempDir dir;
        if (c.user != nullptr) {
            dir.write("user.ini", c.user);
        }
        if (c.machine != nullptr) {
            dir.write("machine.ini", c.machine);
        }
        const RegistryStore store(dir.path() / "user.ini", dir.path() / "machine.ini");
        EXPECT_EQ(ReadDebugFlags(store), c.flags)
            << (c.user ? c.user : "-") << " / " << (c.machine ? c.machine : "-");
    }
}

TEST(RegistryStore, WritesKeepTheirType) {
    const test::TempDir dir;
    RegistryStore store(dir.path() / "hkcu" / "registry.ini", dir.path() / "hklm.ini");
    ASSERT_TRUE(store.setDword(Hive::CurrentUser, kTolvanRegistryKey, "DEBUG", 2));
    ASSERT_TRUE(store.setString(Hive::CurrentUser, kTolvanRegistryKey, "Path", "C:\\Tolvan"));
    const auto dword = store.query(Hive::CurrentUser, kTolvanRegistryKey, "debug");
    ASSERT_TRUE(dword);
    EXPECT_EQ(dword->type, RegistryValue::Type::Dword);
    EXPECT_EQ(dword->dword, 2U);
    const auto text = store.query(Hive::CurrentUser, kTolvanRegistryKey, "Path");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->type, RegistryValue::Type::String);
    EXPECT_EQ(text->text, "C:\\Tolvan");
    EXPECT_FALSE(store.query(Hive::LocalMachine, kTolvanRegistryKey, "DEBUG"));
    EXPECT_EQ(ReadDebugFlags(store), 0x8002U);
}

TEST(RegistryStore, DeletingAKeyTreeTakesItsSubKeysAndNothingElse) {
    const test::TempDir dir;
    dir.write(
        "hklm.ini",
        "; kept\r\n[Uninstall\\Tolvan]\r\nDisplayName=sz:Tolvan\r\n[uninstall\\tolvan\\Sub]\r\nA=sz:1\r\n"
        "[Uninstall\\Tolvan 0.9]\r\nDisplayName=sz:old\r\n[Uninstall\\Tolvan]\r\nB=sz:dup\r\n"
        "[Other]\r\nC=sz:2\r\n");
    RegistryStore store(dir.path() / "hkcu.ini", dir.path() / "hklm.ini");
    EXPECT_TRUE(store.deleteKeyTree(Hive::LocalMachine, "Uninstall\\Tolvan"));
    EXPECT_EQ(dir.read("hklm.ini"),
              "; kept\r\n[Uninstall\\Tolvan 0.9]\r\nDisplayName=sz:old\r\n[Other]\r\nC=sz:2\r\n");
    EXPECT_FALSE(store.deleteKeyTree(Hive::LocalMachine, "Uninstall\\Tolvan"));
    EXPECT_FALSE(store.deleteKeyTree(Hive::CurrentUser, "Uninstall"));
}

} // namespace
} // namespace tolvan::platform
