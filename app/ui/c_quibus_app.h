#pragma once

#include "kit/ui/tool_registry.h"

#include <optional>
#include <vector>

namespace tolvan::app {
struct LaunchOptions;
} // namespace tolvan::app

namespace tolvan::app::ui {

class CMainFrame;
struct ProgramContext;

// The application: reads the command line, loads the settings and texts, starts the virtual
// Tester for the demo, and shows the main window (or saves a screenshot of one window).
class CQuibusApp {
public:
    void addPackage(ToolPackage package) { packages_.push_back(std::move(package)); }
    int run(int argc, char** argv);

private:
    [[nodiscard]] std::optional<int> answerWithoutWindow(const LaunchOptions& o) const;
    void registerTools(CMainFrame& frame, ProgramContext& context) const;
    int runScreenshot(const LaunchOptions& o, ProgramContext& context) const;

    std::vector<ToolPackage> packages_;
};

} // namespace tolvan::app::ui
