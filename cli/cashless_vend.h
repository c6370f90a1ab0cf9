#pragma once

#include "cli/cli_context.h"

#include <CLI/CLI.hpp>

namespace tolvan::cli {

// cashless vend AMOUNT: one complete card vend (session, VEND REQUEST, VEND SUCCESS, SESSION
// COMPLETE) with the reader's states and the session funds.
void AddCashlessVend(CLI::App& cashless, CliContext& context);

} // namespace tolvan::cli
