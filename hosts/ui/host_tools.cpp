#include "hosts/ui/host_tools.h"

#include "app/ui/program_context.h"
#include "hosts/ui/c_irda.h"
#include "hosts/ui/c_simplex_v.h"

namespace tolvan::hosts::ui {

app::ui::ToolPackage HostTools() {
    app::ui::ToolPackage package;
    package.registerTools = [](app::ui::ToolRegistry& tools, app::ui::ProgramContext& context) {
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
        if (name == "CSimplexV") {
            return std::make_unique<CSimplexV>(context, nullptr);
        }
        if (name != "Cirda") {
            return nullptr;
        }
        return std::make_unique<Cirda>(context, nullptr);
    };
    package.screenshotClasses = {"CSimplexV", "Cirda"};
    return package;
}

} // namespace tolvan::hosts::ui
