#include "cctalk/ui/cctalk_tools.h"

#include "app/ui/program_context.h"
#include "app/vmc_settings_of.h"
#include "cctalk/sorter_path_table.h"
#include "cctalk/ui/c_cctalk.h"

#include <memory>

namespace tolvan::cctalk::ui {

app::ui::ToolPackage CcTalkTools() {
    app::ui::ToolPackage package;
    auto sorterPaths = std::make_shared<SorterPathTable>();
    package.registerTools = [sorterPaths](app::ui::ToolRegistry& tools, app::ui::ProgramContext& context) {
        // The ccTalk simulator opens the adapter itself at its first tick.
        tools.add(
            app::Tool::CcTalkSimulator,
            {[&context, sorterPaths](QWidget* parent, const app::ToolRequest& /*request*/, int /*result*/) {
                 simulators::ui::CCCTalk dialog(context, *sorterPaths, parent);
                 dialog.exec();
             },
             {}});
    };
    package.screenshotWindow = [sorterPaths](const std::string& name, app::ui::ProgramContext& context,
                                             bool /*demo*/) -> std::unique_ptr<QWidget> {
        if (name != "CCCTalk") {
            return nullptr;
        }
        context.bus.settings = app::VmcSettingsOf(context.state.Settings);
        return std::make_unique<simulators::ui::CCCTalk>(context, *sorterPaths, nullptr);
    };
    package.screenshotClasses = {"CCCTalk"};
    return package;
}

} // namespace tolvan::cctalk::ui
