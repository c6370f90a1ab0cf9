#include "hosts/ui/host_tools.h"

#include "app/ui/program_context.h"
#include "app/vmc_settings_of.h"
#include "hosts/ui/c_irda.h"
#include "hosts/ui/c_simplex_v.h"
#include "hosts/ui/c_simulator_k7.h"
#include "mdb/sessions.h"

namespace tolvan::hosts::ui {

app::ui::ToolPackage HostTools() {
    app::ui::ToolPackage package;
    package.registerTools = [](app::ui::ToolRegistry& tools, app::ui::ProgramContext& context) {
        // From the menu after OpenK7Session; the key "1" opens it without a session.
        tools.add(app::Tool::K7Simulator,
                  {[&context](QWidget* parent, const app::ToolRequest& request, int result) {
                       simulators::ui::CSimulatorK7 dialog(
                           context, request.adapterCommand ? result : simulators::kK7WithoutSession, parent);
                       dialog.exec();
                   },
                   [](mdb::Bus& bus, int argument) { return mdb::OpenK7Session(bus, argument); }});
        // The BDV/Simplex V changer simulator opens the port itself and answers the changer there.
        tools.add(app::Tool::BdvSimulator,
                  {[&context](QWidget* parent, const app::ToolRequest& /*request*/, int /*result*/) {
                       CSimplexV dialog(context, parent);
                       dialog.exec();
                   },
                   {}});
        // Opened without a Tester session: the IrDA module sits on the port itself.
        tools.add(app::Tool::IrdaTest,
                  {[&context](QWidget* parent, const app::ToolRequest& /*request*/, int /*result*/) {
                       Cirda dialog(context, parent);
                       dialog.exec();
                   },
                   {}});
    };
    package.screenshotWindow = [](const std::string& name, app::ui::ProgramContext& context,
                                  bool /*demo*/) -> std::unique_ptr<QWidget> {
        if (name == "CSimulatorK7") {
            context.bus.settings = app::VmcSettingsOf(context.state.Settings);
            mdb::SetTesterReadMode(context.bus, 0);
            const int opened = mdb::OpenK7Session(context.bus, 1);
            return std::make_unique<simulators::ui::CSimulatorK7>(context, opened, nullptr);
        }
        if (name == "CSimplexV") {
            return std::make_unique<CSimplexV>(context, nullptr);
        }
        if (name != "Cirda") {
            return nullptr;
        }
        return std::make_unique<Cirda>(context, nullptr);
    };
    package.screenshotClasses = {"CSimulatorK7", "CSimplexV", "Cirda"};
    return package;
}

} // namespace tolvan::hosts::ui
