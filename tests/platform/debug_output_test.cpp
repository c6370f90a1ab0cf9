#include "platform/debug_output.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace tolvan::platform {
namespace {

TEST(DebugOutput, SilentByDefaultAndAppendsToTheNamedFile) {
    const test::TempDir dir;
    std::string seen;
    SetDebugOutputObserver([&seen](std::string_view t) { seen += t; });
    ::unsetenv("TOLVAN_DEBUG_OUTPUT");
    ConfigureDebugOutputFromEnvironment();
    DebugOutput("quiet ");

    const auto file = dir.path() / "trace.txt";
    ::setenv("TOLVAN_DEBUG_OUTPUT", file.c_str(), 1);
    ConfigureDebugOutputFromEnvironment();
    DebugOutput("write(03): 02 85 0A\n");
    DebugOutput("read(01/01):     00\n");
    ::unsetenv("TOLVAN_DEBUG_OUTPUT");
    ConfigureDebugOutputFromEnvironment();
    SetDebugOutputObserver({});

    EXPECT_EQ(dir.read("trace.txt"), "write(03): 02 85 0A\nread(01/01):     00\n");
    EXPECT_EQ(seen, "quiet write(03): 02 85 0A\nread(01/01):     00\n");
}

} // namespace
} // namespace tolvan::platform
