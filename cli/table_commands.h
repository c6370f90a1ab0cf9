#pragma once

#include "cli/cli_context.h"

#include <CLI/CLI.hpp>

namespace tolvan::cli {

// table read R [--variant V], table write R --data HEX: the maker's changer tables.
void AddTableCommands(CLI::App& app, CliContext& context);

} // namespace tolvan::cli
