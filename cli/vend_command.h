#pragma once

#include "cli/cli_context.h"

#include <CLI/CLI.hpp>

namespace tolvan::cli {

// vend --product N: the vending machine simulator headless for one purchase.
void AddVendCommand(CLI::App& app, CliContext& context);

} // namespace tolvan::cli
