#include "simulators/ui/vending_tools.h"

#include "app/vmc_settings_of.h"
#include "mdb/sessions.h"
#include "simulators/payvoro/payvoro_module.h"
#include "simulators/ui/c_pc_vending.h"
#include "simulators/ui/c_preise.h"
#include "simulators/ui/c_token.h"
#include "simulators/ui/c_vending.h"

namespace tolvan::simulators::ui {

app::ui::ToolPackage VendingTools() {
    app::ui::ToolPackage package;
    package.registerTools = [](app::ui::ToolRegistry& tools, app::ui::ProgramContext& context) {
        // Opened like the changer simulator: the session's result becomes the machine's link state.
        tools.add(app::Tool::VendingSimulator,
                  {[&context](QWidget* parent, const app::ToolRequest& /*request*/, int result) {
                       CVending dialog(context, result, parent);
                       dialog.exec();
                   },
                   [](mdb::Bus& bus, int argument) { return mdb::OpenChangerSession(bus, argument); }});
        tools.add(app::Tool::Prices,
                  {[&context](QWidget* parent, const app::ToolRequest& /*request*/, int /*result*/) {
                       CPreise dialog(context, parent);
                       dialog.exec();
                   },
                   {}});
        tools.add(app::Tool::PaymentDllTest,
                  {[&context](QWidget* parent, const app::ToolRequest& /*request*/, int /*result*/) {
                       CPC_Vending dialog(context, PayvoroFile(), parent);
                       dialog.exec();
                   },
                   {}});
        tools.add(app::Tool::Tokens,
                  {[&context](QWidget* parent, const app::ToolRequest& /*request*/, int /*result*/) {
                       CToken dialog(context, parent);
                       dialog.exec();
                   },
                   {}});
    };
    package.screenshotWindow = [](const std::string& name, app::ui::ProgramContext& context,
                                  bool /*demo*/) -> std::unique_ptr<QWidget> {
        if (name == "CPreise") {
            return std::make_unique<CPreise>(context, nullptr);
        }
        if (name == "CPC_Vending") {
            // The stand-in library beside the program in a build: one automatic run to show.
            auto panel = std::make_unique<CPC_Vending>(context, PayvoroFile(), nullptr);
            panel->post([](PayvoroPanel& p) { p.automaticRun(); });
            panel->setProperty("screenshotDelay", 1500);
            return panel;
        }
        if (name == "CToken") {
            return std::make_unique<CToken>(context, nullptr);
        }
        if (name != "CVending") {
            return nullptr;
        }
        context.bus.settings = app::VmcSettingsOf(context.state.Settings);
        mdb::SetTesterReadMode(context.bus, 0);
        const int opened = mdb::OpenChangerSession(context.bus, 1);
        auto machine = std::make_unique<CVending>(context, opened, nullptr);
        machine->setProperty("screenshotDelay", 3000); // the devices started, the first messages shown
        return machine;
    };
    package.screenshotClasses = {"CVending", "CPreise", "CToken", "CPC_Vending"};
    return package;
}

} // namespace tolvan::simulators::ui
