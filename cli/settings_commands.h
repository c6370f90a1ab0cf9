#pragma once

#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace tolvan::cli {

// "settings show" and "text".
void AddSettingsCommands(CLI::App& app, CliContext& context);

} // namespace tolvan::cli
