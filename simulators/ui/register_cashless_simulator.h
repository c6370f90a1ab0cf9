#pragma once

#include "app/ui/kit/program_context.h"
#include "app/ui/kit/tool_registry.h"

namespace tolvan::simulators::ui {

// The cashless simulator opens on its own: no session runs before it, it opens the adapter itself.
void RegisterCashlessSimulator(app::ui::ToolRegistry& tools, app::ui::ProgramContext& context);

} // namespace tolvan::simulators::ui
