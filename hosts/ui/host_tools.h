#pragma once

#include "kit/ui/tool_registry.h"

namespace tolvan::hosts::ui {

// The other hosts' dialogs for the main window and for --screenshot ("CSimulatorK7", "CSimplexV",
// "Cirda").
[[nodiscard]] app::ui::ToolPackage HostTools();

} // namespace tolvan::hosts::ui
