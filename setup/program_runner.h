#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tolvan::setup {

struct ProgramResult {
    bool started = false;
    int exitCode = -1; // -1 when it ended by a signal
};

// Starts program with args as its argument vector (no shell in between) in workingFolder and
// waits for it to end.
[[nodiscard]] ProgramResult RunProgram(const std::filesystem::path& program,
                                       const std::vector<std::string>& args,
                                       const std::filesystem::path& workingFolder);

} // namespace tolvan::setup
