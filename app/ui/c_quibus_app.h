#pragma once

#include "kit/ui/tool_registry.h"

#include <vector>

namespace tolvan::app::ui {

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
