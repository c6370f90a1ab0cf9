#pragma once

#include "cli/cli_context.h"

#include <CLI/CLI.hpp>

namespace tolvan::cli {

// cctalk poll --count N, cctalk send HEADER [DATA...].
void AddCcTalkCommands(CLI::App& app, CliContext& context);

} // namespace tolvan::cli
