#include "simulators/ui/simulator_tools.h"

#include "app/vmc_settings_of.h"
#include "mdb/sessions.h"
#include "simulators/ui/c_cctalk.h"
#include "simulators/ui/c_geldkarte.h"
#include "simulators/ui/c_simulator_bv.h"
#include "simulators/ui/c_simulator_changer.h"
#include "simulators/ui/c_simulator_k7.h"
#include "simulators/ui/register_cashless_simulator.h"
#include "simulators/ui/register_changer_simulator.h"

namespace tolvan::simulators::ui {
app::ui::ToolPackage SimulatorTools() {
    app::ui::ToolPackage package;
    package.registerTools = [](app::ui::ToolRegistry& tools, app::ui::ProgramContext& context) {
        RegisterChangerSimulator(tools, context, context.production);
        RegisterCashlessSimulator(tools, context);
        tools.add(app::Tool::BillValidatorSimulator,
                  {[&context](QWidget* parent, const app::ToolRequest& /*request*/, int result) {
                       CSimulatorBV dialog(context, result, parent);
                       dialog.exec();
                   },
                   [](mdb::Bus& bus, int argument) { return mdb::OpenBillValidatorSession(bus, argument); }});
        // From the menu after OpenK7Session; the key "1" opens it without a session.
        tools.add(app::Tool::K7Simulator,
                  {[&context](QWidget* parent, const app::ToolRequest& request, int result) {
                       CSimulatorK7 dialog(context, request.adapterCommand ? result : kK7WithoutSession,
                                           parent);
                       dialog.exec();
                   },
                   [](mdb::Bus& bus, int argument) { return mdb::OpenK7Session(bus, argument); }});
        // The ccTalk simulator opens the adapter itself at its first tick.
        tools.add(app::Tool::CcTalkSimulator, {[&context](QWidget* parent, const app::ToolRequest&, int) {
                                                   CCCTalk dialog(context, parent);
                                                   dialog.exec();
                                               },
                                               {}});
    };
    package.screenshotWindow = [](const std::string& name, app::ui::ProgramContext& context,
                                  bool /*demo*/) -> std::unique_ptr<QWidget> {
        if (name != "CSimulatorChanger" && name != "CSimulatorBV" && name != "CGeldkarte" &&
            name != "CSimulatorK7" && name != "CCCTalk") {
            return nullptr;
        }
        context.bus.settings = app::VmcSettingsOf(context.state.Settings);
        if (name == "CCCTalk") {
            return std::make_unique<CCCTalk>(context, nullptr); // it opens the adapter itself
        }
        if (name == "CGeldkarte") {
            return std::make_unique<CGeldkarte>(context, nullptr); // it opens the adapter itself
        }
        mdb::SetTesterReadMode(context.bus, 0);
        if (name == "CSimulatorK7") {
            const int opened = mdb::OpenK7Session(context.bus, 1);
            return std::make_unique<CSimulatorK7>(context, opened, nullptr);
        }
        if (name == "CSimulatorBV") {
            const int opened = mdb::OpenBillValidatorSession(context.bus, 1);
            return std::make_unique<CSimulatorBV>(context, opened, nullptr);
        }
        const int opened = mdb::OpenChangerSession(context.bus, 1);
        return std::make_unique<CSimulatorChanger>(context, opened, &context.production, nullptr);
    };
    package.screenshotClasses = {"CSimulatorChanger", "CSimulatorBV", "CGeldkarte", "CSimulatorK7",
                                 "CCCTalk"};
    return package;
}

} // namespace tolvan::simulators::ui
