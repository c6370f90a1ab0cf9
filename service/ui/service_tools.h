#pragma once

#include "kit/ui/tool_package.h"

namespace tolvan::service::ui {

// The changer service's dialogs: the diagnostics (V20/V30, K5000, r2) for the main window and
// --screenshot.
[[nodiscard]] app::ui::ToolPackage ServiceTools();

} // namespace tolvan::service::ui
