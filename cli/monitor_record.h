#pragma once

#include <CLI/CLI.hpp>

#include "cli/cli_context.h"

namespace tolvan::cli {

// "monitor record": a headless recording with the monitor's own engines.
void AddMonitorRecordCommand(CLI::App& monitor, CliContext& context);

} // namespace tolvan::cli
