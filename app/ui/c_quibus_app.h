#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace tolvan::app::ui {

class CMainFrame;
struct ProgramContext;

// The tool dialogs that live above the main window's library; main() hands them in.
struct ToolSet {
    // Registers the tools with the main window.
    std::function<void(CMainFrame& frame, ProgramContext& context)> registerTools;
    // A window of that class for --screenshot (null when the set has none), shown as it opens.
    std::function<std::unique_ptr<QWidget>(const std::string& className, ProgramContext& context)> window;
    std::vector<std::string> windowNames;
};

// The application: reads the command line, loads the settings and texts, starts the virtual
// Tester for the demo, and shows the main window (or saves a screenshot of one window).
class CQuibusApp {
public:
    int run(int argc, char** argv, const ToolSet& tools = {});
};

} // namespace tolvan::app::ui
