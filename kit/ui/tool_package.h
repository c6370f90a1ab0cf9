#pragma once

#include "kit/ui/tool_registry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace tolvan::app::ui {

struct ProgramContext;

// A subsystem's dialogs: registered with the main window's tools, and made by class name for
// --screenshot (null for a class the package does not know). demo: the virtual Tester answers.
// screenshotClasses names them for --screenshot list ("CSettings0..8": one per page).
struct ToolPackage {
    std::function<void(ToolRegistry& tools, ProgramContext& context)> registerTools;
    std::function<std::unique_ptr<QWidget>(const std::string& className, ProgramContext& context, bool demo)>
        screenshotWindow;
    std::vector<std::string> screenshotClasses;
};

} // namespace tolvan::app::ui
