#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace tolvan::app::ui {

class CMainFrame;
struct ProgramContext;

// A subsystem's dialogs: registered with the main window's tools, and made by class name for
// --screenshot (null for a class the package does not know). demo: the virtual Tester answers.
struct ToolPackage {
    std::function<void(CMainFrame& frame, ProgramContext& context)> registerTools;
    std::function<std::unique_ptr<QWidget>(const std::string& className, ProgramContext& context, bool demo)>
        screenshotWindow;
};

// The application: reads the command line, loads the settings and texts, starts the virtual
// Tester for the demo, and shows the main window (or saves a screenshot of one window).
class CQuibusApp {
public:
    void addPackage(ToolPackage package) { packages_.push_back(std::move(package)); }
    int run(int argc, char** argv);

private:
    std::vector<ToolPackage> packages_;
};

} // namespace tolvan::app::ui
