#pragma once

#include "app/ui/program_context.h"
#include "kit/ui/tool_registry.h"

namespace tolvan::simulators::ui {

// The cashless simulator opens on its own: no session runs before it, it opens the adapter itself.
void RegisterCashlessSimulator(app::ui::ToolRegistry& tools, app::ui::ProgramContext& context);

} // namespace tolvan::simulators::ui
