#pragma once

#include "cli/cli_context.h"

#include <CLI/CLI.hpp>

namespace tolvan::cli {

// "monitor decode".
void AddMonitorCommands(CLI::App& app, CliContext& context);

} // namespace tolvan::cli
