#pragma once

#include "app/ui/program_context.h"
#include "kit/ui/tool_registry.h"
#include "service/ui/production/production_desk.h"

namespace tolvan::simulators::ui {

// Wires the changer simulator into the main window's menu and keyboard launcher.
void RegisterChangerSimulator(app::ui::ToolRegistry& tools, app::ui::ProgramContext& context,
                              service::ui::ProductionDesk& production);

} // namespace tolvan::simulators::ui
