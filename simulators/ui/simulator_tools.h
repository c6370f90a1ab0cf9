#pragma once

#include "kit/ui/tool_registry.h"
#include "service/ui/production/production_desk.h"

#include <memory>

namespace tolvan::simulators::ui {

// The simulators' dialogs for the main window (menu and launcher) and for --screenshot
// ("CSimulatorChanger": the session starts before the window opens). production: the run's, which
// the changer simulator writes to changers and the service tools fill.
[[nodiscard]] app::ui::ToolPackage
SimulatorTools(const std::shared_ptr<service::ui::ProductionDesk>& production);

} // namespace tolvan::simulators::ui
