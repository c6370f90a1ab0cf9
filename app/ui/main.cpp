#include "app/ui/c_quibus_app.h"
#include "app/vmc_settings_of.h"
#include "mdb/sessions.h"
#include "simulators/production_records.h"
#include "simulators/ui/c_simulator_changer.h"
#include "simulators/ui/register_changer_simulator.h"

#include <QWidget>

namespace {

// The production records the changer simulator writes; they live as long as the program.
tolvan::simulators::ProductionRecords production;

std::unique_ptr<QWidget> Window(const std::string& name, tolvan::app::ui::ProgramContext& context) {
    if (name == "CSimulatorChanger") {
        // The session runs here, before the window: a screenshot may wait for the adapter.
        context.bus.settings = tolvan::app::VmcSettingsOf(context.state.Settings);
        context.bus.tester.TesterReadMode = 0;
        const int opened = tolvan::mdb::OpenChangerSession(context.bus, 1);
        return std::make_unique<tolvan::simulators::ui::CSimulatorChanger>(context, opened, &production,
                                                                           nullptr);
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    tolvan::app::ui::ToolSet tools;
    tools.registerTools = [](tolvan::app::ui::CMainFrame& frame, tolvan::app::ui::ProgramContext& context) {
        tolvan::simulators::ui::RegisterChangerSimulator(frame, context, production);
    };
    tools.window = Window;
    tools.windowNames = {"CSimulatorChanger"};
    return tolvan::app::ui::CQuibusApp().run(argc, argv, tools);
}
