/*
 * Registers the changer simulator as a pair of callbacks, one opening the changer session and one
 * running the dialog until it closes.
 */
#include "simulators/ui/register_changer_simulator.h"

#include "mdb/sessions.h"
#include "simulators/ui/c_simulator_changer.h"

namespace tolvan::simulators::ui {

void RegisterChangerSimulator(app::ui::ToolRegistry& tools, app::ui::ProgramContext& context,
                              service::ui::ProductionDesk& production) {
    // Both callbacks' captures are plain references, so context and production must outlive the
    // registry entry.
    tools.add(app::Tool::ChangerSimulator,
              {[&context, &production](QWidget* parent, const app::ToolRequest& /*request*/, int result) {
                   CSimulatorChanger dialog(context, result, &production, parent);
                   dialog.exec();
               },
               [](mdb::Bus& bus, int argument) { return mdb::OpenChangerSession(bus, argument); }});
}

} // namespace tolvan::simulators::ui
