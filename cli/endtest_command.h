#pragma once

#include "cli/cli_context.h"

#include <CLI/CLI.hpp>

namespace tolvan::cli {

// endtest --goods-out FILE --customer FILE: the automatic end test of a V20/V30 changer fed by
// the coin hopper at 58; each stage printed as it passes, exit 5 on a failed verdict.
void AddEndTestCommand(CLI::App& app, CliContext& context);

} // namespace tolvan::cli
