#pragma once

#include "app/adapter_command.h"
#include "app/tool_commands.h"

#include <functional>
#include <map>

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

} // namespace tolvan::app::ui
