#pragma once

#include "app/app_state.h"
#include "cctalk/sorter_path_table.h"
#include "mdb/bus.h"
#include "service/production_records.h"

#include <functional>
#include <string>

class QWidget;

namespace tolvan::app::ui {

// What the program keeps for its whole run: the shell's state and the one bus. The GUI thread
// owns state; the bus belongs to whichever BusWorker is running a job.
struct ProgramContext {
    AppState state;
    mdb::Bus bus;
    std::string version;
    // Filled by the ccTalk simulator's Save on the bus thread; kept for the whole run.
    cctalk::SorterPathTable ccTalkSorterPaths;
    // The goods-out and customer records production loads once and writes to changer after changer.
    service::ProductionRecords production;
    // Opens the production settings for the changer of that model code (filled by the changer
    // service's tools, so the changer simulator's window need not know them).
    std::function<void(QWidget* parent, int changerModelCode)> openProductionSettings;
};

} // namespace tolvan::app::ui
