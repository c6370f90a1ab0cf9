#include "app/launch_options.h"

#include <gtest/gtest.h>

namespace tolvan::app::test {
namespace {

TEST(LaunchOptions, TheProgramsOptionsAndTheirMistakes) {
    std::string error;
    const auto all = ParseLaunchOptions({"--demo", "--base-dir", "/tmp/b", "--port-map", "COM2=/dev/pts/3",
                                         "--port-map", "COM3=/dev/ttyUSB0", "--language", "1", "--screenshot",
                                         "CComSearch", "search.png"},
                                        error);
    ASSERT_TRUE(all) << error;
    EXPECT_TRUE(all->demo);
    EXPECT_EQ(all->baseDirectory, std::filesystem::path("/tmp/b"));
    EXPECT_EQ(all->portMaps.size(), 2U);
    EXPECT_EQ(all->language, 1);
    EXPECT_EQ(all->screenshotClass, "CComSearch");
    EXPECT_EQ(all->screenshotFile, "search.png");

    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
             {"--language", "2"}, {"--base-dir"}, {"--screenshot", "CMainFrame"}, {"--colour"}}) {
        error.clear();
        EXPECT_FALSE(ParseLaunchOptions(wrong, error)) << wrong[0];
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(ParseLaunchOptions({"--help"}, error)->help);
    const auto list = ParseLaunchOptions({"--screenshot", "list", "--language", "1"}, error);
    ASSERT_TRUE(list) << error;
    EXPECT_TRUE(list->listScreenshots);
    EXPECT_TRUE(list->screenshotClass.empty());
}

} // namespace
} // namespace tolvan::app::test
