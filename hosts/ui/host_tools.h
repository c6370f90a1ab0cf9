#pragma once

#include "kit/ui/tool_package.h"

namespace tolvan::hosts::ui {

// The other hosts' dialogs for the main window and for --screenshot ("CSimplexV", "Cirda").
[[nodiscard]] app::ui::ToolPackage HostTools();

} // namespace tolvan::hosts::ui
