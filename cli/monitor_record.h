#pragma once

#include "cli/cli_context.h"

#include <CLI/CLI.hpp>

namespace tolvan::cli {

// "monitor record": a headless recording with the monitor's own engines.
void AddMonitorRecordCommand(CLI::App& monitor, CliContext& context);

} // namespace tolvan::cli
