#pragma once

#include "kit/ui/tool_registry.h"

namespace tolvan::simulators::ui {

// The vending machine simulator and the price and token editors: their menu entries and screenshots.
[[nodiscard]] app::ui::ToolPackage VendingTools();

} // namespace tolvan::simulators::ui
