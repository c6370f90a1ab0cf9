#include "app/main_tick.h"

#include "app/adapter_command.h"

namespace tolvan::app {

TickActions MainTick::tick(AppState& state) {
    TickActions actions;
    if (state.PendingDialog != 0) {
        actions.pendingCode = state.PendingDialog;
        state.PendingDialog = 0;
        actions.stopTimer = true;
    }
    if (!firstDone_) {
        firstDone_ = true;
        if (state.ConfigState > 100) {
            actions.messageText = ConfigurationMessageText(state.ConfigState);
            actions.stopTimer = true;
        } else {
            actions.renameComx = state.InterfaceSelection == Interface::Comx;
            actions.openMdbMonitor = (state.Settings.Monrestart & 1) != 0;
        }
    }
    return actions;
}

} // namespace tolvan::app
