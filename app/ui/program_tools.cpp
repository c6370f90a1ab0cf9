#include "app/ui/program_tools.h"

#include "cctalk/ui/cctalk_tools.h"
#include "hosts/ui/host_tools.h"
#include "monitor/ui/monitor_tools.h"
#include "service/ui/service_tools.h"
#include "simulators/ui/simulator_tools.h"
#include "simulators/ui/vending_tools.h"

#include <memory>

namespace tolvan::app::ui {

std::vector<ToolPackage> ProgramTools() {
    // Production's records for the run: the service tools load them, the changer simulator writes them.
    auto production = std::make_shared<service::ui::ProductionDesk>();
    return {simulators::ui::SimulatorTools(production),
            hosts::ui::HostTools(),
            cctalk::ui::CcTalkTools(),
            monitor::ui::MonitorTools(),
            service::ui::ServiceTools(production),
            simulators::ui::VendingTools()};
}

} // namespace tolvan::app::ui
