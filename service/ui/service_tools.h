#pragma once

#include "kit/ui/tool_registry.h"
#include "service/ui/production/production_desk.h"

#include <memory>

namespace tolvan::service::ui {

// The changer service's dialogs: the diagnostics (V20/V30, K5000, r2), the settings, the production
// settings and the end test, for the main window and --screenshot. production: the run's, which
// the changer simulator shares; its way into the production settings is filled at registration.
[[nodiscard]] app::ui::ToolPackage ServiceTools(const std::shared_ptr<ProductionDesk>& production);

} // namespace tolvan::service::ui
