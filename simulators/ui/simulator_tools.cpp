#include "simulators/ui/simulator_tools.h"

#include "app/vmc_settings_of.h"
#include "mdb/sessions.h"
#include "simulators/ui/c_geldkarte.h"
#include "simulators/ui/c_simulator_bv.h"
#include "simulators/ui/c_simulator_changer.h"
#include "simulators/ui/register_cashless_simulator.h"
#include "simulators/ui/register_changer_simulator.h"

namespace tolvan::simulators::ui {
app::ui::ToolPackage SimulatorTools(const std::shared_ptr<service::ui::ProductionDesk>& production) {
    app::ui::ToolPackage package;
    package.registerTools = [production](app::ui::ToolRegistry& tools, app::ui::ProgramContext& context) {
        RegisterChangerSimulator(tools, context, *production);
        RegisterCashlessSimulator(tools, context);
        tools.add(app::Tool::BillValidatorSimulator,
                  {[&context](QWidget* parent, const app::ToolRequest& /*request*/, int result) {
                       CSimulatorBV dialog(context, result, parent);
                       dialog.exec();
                   },
                   [](mdb::Bus& bus, int argument) { return mdb::OpenBillValidatorSession(bus, argument); }});
    };
    package.screenshotWindow = [production](const std::string& name, app::ui::ProgramContext& context,
                                            bool /*demo*/) -> std::unique_ptr<QWidget> {
        if (name != "CSimulatorChanger" && name != "CSimulatorBV" && name != "CGeldkarte") {
            return nullptr;
        }
        context.bus.settings = app::VmcSettingsOf(context.state.Settings);
        if (name == "CGeldkarte") {
            return std::make_unique<CGeldkarte>(context, nullptr); // it opens the adapter itself
        }
        mdb::SetTesterReadMode(context.bus, 0);
        if (name == "CSimulatorBV") {
            const int opened = mdb::OpenBillValidatorSession(context.bus, 1);
            return std::make_unique<CSimulatorBV>(context, opened, nullptr);
        }
        const int opened = mdb::OpenChangerSession(context.bus, 1);
        return std::make_unique<CSimulatorChanger>(context, opened, production.get(), nullptr);
    };
    package.screenshotClasses = {"CSimulatorChanger", "CSimulatorBV", "CGeldkarte"};
    return package;
}

} // namespace tolvan::simulators::ui
