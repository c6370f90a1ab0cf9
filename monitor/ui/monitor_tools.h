#pragma once

#include "kit/ui/tool_registry.h"

namespace tolvan::monitor::ui {

// The monitor's dialogs for the main window (menus and launcher) and for --screenshot:
// "CMonitor" (MDB) or "CMonitor1".."CMonitor5" for the other buses, "CTalkMonitor", "CRemark",
// "CTextrange". With the demo Tester, the monitor's screenshot shows a short recording.
[[nodiscard]] app::ui::ToolPackage MonitorTools();

} // namespace tolvan::monitor::ui
