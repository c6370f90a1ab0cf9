#pragma once

#include "cli/cli_context.h"

#include <CLI/CLI.hpp>

namespace tolvan::cli {

// "settings show" and "text".
void AddSettingsCommands(CLI::App& app, CliContext& context);

} // namespace tolvan::cli
