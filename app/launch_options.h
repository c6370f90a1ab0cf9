#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolvan::app {

// The command line of the program.
struct LaunchOptions {
    bool help = false;
    bool version = false;
    bool demo = false;
    bool measureStartup = false;
    std::optional<std::filesystem::path> baseDirectory;
    std::vector<std::string> portMaps; // COMn=PATH
    std::optional<int> language;       // 0 English, 1 German, for this run only
    std::string screenshotClass;       // with screenshotFile: save a picture of that window and end
    std::string screenshotFile;
    bool listScreenshots = false; // --screenshot list
    int screenshotDelayMs = 0;    // how long the window runs before its picture; 0: its own, or 300 ms
    std::string demoConfig;       // the virtual Tester's device file
    std::string demoScenario;     // and its scenario
};

// nullopt with error filled for an unknown option or a missing value.
[[nodiscard]] std::optional<LaunchOptions> ParseLaunchOptions(const std::vector<std::string>& args,
                                                              std::string& error);

[[nodiscard]] std::string LaunchUsage();

} // namespace tolvan::app
