#pragma once

#include "cli/cli_context.h"

#include <CLI/CLI.hpp>

namespace tolvan::cli {

// settings-table save FILE / load FILE [--yes] / diff A B: a V20/V30, K5000 or r2 changer's
// settings tables as its family's settings file.
void AddSettingsTableCommands(CLI::App& app, CliContext& context);

} // namespace tolvan::cli
