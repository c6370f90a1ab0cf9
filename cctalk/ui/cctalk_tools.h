#pragma once

#include "kit/ui/tool_registry.h"

namespace tolvan::cctalk::ui {

// The ccTalk simulator for the main window (menu and launcher) and for --screenshot ("CCCTalk");
// the sorter paths its Save reads are kept for the whole run.
[[nodiscard]] app::ui::ToolPackage CcTalkTools();

} // namespace tolvan::cctalk::ui
