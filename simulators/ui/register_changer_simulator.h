#pragma once

#include "app/ui/c_main_frame.h"
#include "app/ui/program_context.h"
#include "simulators/production_records.h"

namespace tolvan::simulators::ui {

// Wires the changer simulator into the main window's menu and keyboard launcher.
void RegisterChangerSimulator(app::ui::CMainFrame& frame, app::ui::ProgramContext& context,
                              ProductionRecords& production);

} // namespace tolvan::simulators::ui
