#pragma once

namespace tolvan::app::ui {

// The application: reads the command line, loads the settings and texts, starts the virtual
// Tester for the demo, and shows the main window (or saves a screenshot of one window).
class CQuibusApp {
public:
    int run(int argc, char** argv);
};

} // namespace tolvan::app::ui
