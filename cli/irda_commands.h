#pragma once

#include "cli/cli_context.h"

#include <CLI/CLI.hpp>

namespace tolvan::cli {

// "irda send": the IrDA transfer test once, headless.
void AddIrdaCommands(CLI::App& app, CliContext& context);

} // namespace tolvan::cli
