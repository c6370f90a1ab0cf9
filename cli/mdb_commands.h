#pragma once

#include "cli/cli_context.h"

#include <CLI/CLI.hpp>

namespace tolvan::cli {

// "mdb send": one MDB transaction.
void AddMdbCommands(CLI::App& app, CliContext& context);

} // namespace tolvan::cli
