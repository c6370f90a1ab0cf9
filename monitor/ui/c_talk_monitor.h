#pragma once

#include "app/ui/program_context.h"
#include "kit/ui/bus_dialog.h"

namespace tolvan::monitor::ui {

// The stand-alone monitoring dialog: Start tells the Tester to record on its own, Stop ends it.
// It reads nothing; "&Auslesen" and the list have no function yet.
class CTalkMonitor : public app::ui::BusDialog {
public:
    CTalkMonitor(app::ui::ProgramContext& context, QWidget* parent);

private:
    void start();
    void stop();

    app::ui::ProgramContext& context_;
};

} // namespace tolvan::monitor::ui
