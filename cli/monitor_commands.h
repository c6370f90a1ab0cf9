#pragma once

#include <CLI/CLI.hpp>

namespace tolvan::cli {

// "monitor decode".
void AddMonitorCommands(CLI::App& app);

} // namespace tolvan::cli
