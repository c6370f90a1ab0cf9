#pragma once

#include "cli/cli_context.h"

#include <CLI/CLI.hpp>

namespace tolvan::cli {

// "tester check": presence check and firmware version.
void AddTesterCommands(CLI::App& app, CliContext& context);

} // namespace tolvan::cli
