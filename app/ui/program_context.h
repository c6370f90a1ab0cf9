#pragma once

#include "app/app_state.h"
#include "mdb/bus.h"

#include <string>

namespace tolvan::app::ui {

// What the program keeps for its whole run: the shell's state and the one bus. The GUI thread
// owns state; the bus belongs to whichever BusWorker is running a job.
struct ProgramContext {
    AppState state;
    mdb::Bus bus;
    std::string version;
};

} // namespace tolvan::app::ui
