#include "platform/main_guard.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace tolvan::platform {
namespace {

TEST(RunGuarded, PassesTheExitCodeAndTurnsAnEscapeIntoOneLine) {
    struct Case {
        const char* name;
        std::function<int()> body;
        int code;
        std::string stderrText;
    };
    const Case cases[] = {
        {"ends normally", [] { return 6; }, 6, ""},
        {"a standard exception", []() -> int { throw std::runtime_error("disk full"); }, 1,
         "tool: disk full\n"},
        {"anything else", []() -> int { throw 42; }, 1, "tool: unexpected failure\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const int code = RunGuarded("tool", c.body);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrText) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
    }
}

} // namespace
} // namespace tolvan::platform
