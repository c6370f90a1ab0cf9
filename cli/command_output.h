#pragma once

#include "cli/cli_context.h"
#include "cli/exit_codes.h"
#include "platform/json_writer.h"

#include <string>

namespace tolvan::cli {

// Prints a command's outcome and returns its exit code. With --json: the object with "Message"
// and "Exit" added, on stdout. Otherwise on success the headline and the fields as text lines on
// stdout; on failure "tolvan-cli: headline" on stderr.
int Report(const CliContext& context, platform::JsonObject object, const std::string& headline,
           ExitCode code);

} // namespace tolvan::cli
