#pragma once

#include "app/adapter_command.h"
#include "app/tool_commands.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

namespace tolvan::app::ui {

// How the main window opens a tool: its dialog (given the session's result for the adapter
// commands) and, for those, the session start that runs first on the bus thread.
struct ToolEntry {
    std::function<void(QWidget* parent, const ToolRequest& request, int sessionResult)> open;
    SessionOperation session;
};

// The tools whose dialogs exist. A later dialog registers itself here; until then its menu entry
// stays disabled and its key does nothing.
class ToolRegistry {
public:
    void add(Tool tool, ToolEntry entry) { entries_[tool] = std::move(entry); }
    [[nodiscard]] const ToolEntry* find(Tool tool) const {
        const auto it = entries_.find(tool);
        return it == entries_.end() ? nullptr : &it->second;
    }

private:
    std::map<Tool, ToolEntry> entries_;
};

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
