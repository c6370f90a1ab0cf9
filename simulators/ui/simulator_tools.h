#pragma once

#include "kit/ui/tool_package.h"

namespace tolvan::simulators::ui {

// The simulators' dialogs for the main window (menu and launcher) and for --screenshot
// ("CSimulatorChanger": the session starts before the window opens).
[[nodiscard]] app::ui::ToolPackage SimulatorTools();

} // namespace tolvan::simulators::ui
