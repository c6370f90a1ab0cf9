#pragma once

#include "cli/cli_context.h"

#include <CLI/CLI.hpp>

namespace tolvan::cli {

// changer startup|poll|tubes|dispense, bv startup|poll, cashless startup|poll, k7 startup|poll|defaults|block
// switch.
void AddDeviceCommands(CLI::App& app, CliContext& context);

} // namespace tolvan::cli
