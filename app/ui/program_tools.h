#pragma once

#include "kit/ui/tool_registry.h"

#include <vector>

namespace tolvan::app::ui {

// Every tool package of the program, in the order the main window registers them and
// --screenshot list names their windows.
[[nodiscard]] std::vector<ToolPackage> ProgramTools();

} // namespace tolvan::app::ui
