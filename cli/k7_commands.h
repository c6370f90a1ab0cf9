#pragma once

#include "cli/cli_context.h"

#include <CLI/CLI.hpp>

namespace tolvan::cli {

// k7 poll --count N, k7 defaults [--write HEX], k7 block switch.
void AddK7Commands(CLI::App& k7, CliContext& context);

} // namespace tolvan::cli
