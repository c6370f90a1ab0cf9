#pragma once

#include "app/app_state.h"

namespace tolvan::app {

// What one tick of the main window's 100 ms timer asks the window to do, in this order.
struct TickActions {
    int pendingCode = 0; // open this keyboard-launcher dialog (the timer stops meanwhile)
    int messageText = 0; // show MainText 107/108 (caption 81, error icon)
    bool stopTimer = false;
    bool renameComx = false;     // the fourth Interface entry becomes "COM&" + ComxNumber
    bool openMdbMonitor = false; // automatic monitor restart
};

// The main window's timer logic: a pending keyboard request, and the checks of the first tick.
class MainTick {
public:
    [[nodiscard]] TickActions tick(AppState& state);

private:
    bool firstDone_ = false;
};

} // namespace tolvan::app
