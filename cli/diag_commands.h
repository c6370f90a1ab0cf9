#pragma once

#include "cli/cli_context.h"

#include <CLI/CLI.hpp>

namespace tolvan::cli {

// diag [--count N]: the diagnostic readings of a maker's changer;
// settings-table save FILE / load FILE [--yes] / diff A B: its V20/V30 settings tables.
void AddDiagCommands(CLI::App& app, CliContext& context);

} // namespace tolvan::cli
