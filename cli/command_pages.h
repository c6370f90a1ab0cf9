#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace tolvan::cli {

// The manual page (roff) and the bash completion of a program, both made from its command tree
// (the descriptions its --help shows), so neither drifts from the program.
[[nodiscard]] std::string ManualPage(const CLI::App& app, const std::string& program);
[[nodiscard]] std::string BashCompletion(const CLI::App& app, const std::string& program);

// The hidden options --manual-page and --bash-completion that print them; add them last, once
// the tree is complete.
void AddCommandPageOptions(CLI::App& app, const std::string& program);

} // namespace tolvan::cli
