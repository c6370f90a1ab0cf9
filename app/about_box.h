#pragma once

#include "app/app_state.h"
#include "link/link_context.h"

#include <string>
#include <string_view>

namespace tolvan::app {

struct AboutView {
    std::string caption;     // MainText 380
    std::string productLine; // control 1727, MainText 381
    std::string versionLine; // control 1649
};

// "Beta " and the first three numbers of the program's version: 1.10.17.26 reads Beta 1.10.17.
[[nodiscard]] std::string VersionLine(std::string_view version);

[[nodiscard]] AboutView MakeAboutView(const AppState& state, std::string_view version);

// Bus thread. Opening: the configured port at 38400 baud, 100 ms, Tester command 90 (up to 10
// answer bytes, not evaluated). Closing: 100 ms, command 90 again, the port closed. Failures of the
// port or the Tester are of no concern to the About box.
void AboutBoxOpened(link::LinkContext& context, const std::string& portName);
void AboutBoxClosed(link::LinkContext& context);

} // namespace tolvan::app
