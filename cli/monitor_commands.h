#pragma once

#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace tolvan::cli {

// "monitor decode".
void AddMonitorCommands(CLI::App& app, CliContext& context);

} // namespace tolvan::cli
