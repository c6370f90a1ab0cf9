/*
 * Registers the cashless simulator with a launcher that runs its dialog modally and an empty
 * second callback; context is captured by reference and must outlive the registration.
 */
#include "simulators/ui/register_cashless_simulator.h"

#include "simulators/ui/c_geldkarte.h"

namespace tolvan::simulators::ui {

void RegisterCashlessSimulator(app::ui::ToolRegistry& tools, app::ui::ProgramContext& context) {
    tools.add(app::Tool::CashlessSimulator,
              {[&context](QWidget* parent, const app::ToolRequest& /*request*/, int /*session*/) {
                   CGeldkarte dialog(context, parent);
                   dialog.exec();
               },
               {}});
}

} // namespace tolvan::simulators::ui
