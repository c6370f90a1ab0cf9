#include "app/ui/c_quibus_app.h"
#include "cctalk/ui/cctalk_tools.h"
#include "hosts/ui/host_tools.h"
#include "monitor/ui/monitor_tools.h"
#include "platform/main_guard.h"
#include "service/ui/service_tools.h"
#include "simulators/ui/simulator_tools.h"
#include "simulators/ui/vending_tools.h"

#include <memory>

int main(int argc, char** argv) {
    tolvan::app::ui::CQuibusApp app;
    // Production's records for the run: the service tools load them, the changer simulator writes them.
    auto production = std::make_shared<tolvan::service::ui::ProductionDesk>();
    app.addPackage(tolvan::simulators::ui::SimulatorTools(production));
    app.addPackage(tolvan::hosts::ui::HostTools());
    app.addPackage(tolvan::cctalk::ui::CcTalkTools());
    app.addPackage(tolvan::monitor::ui::MonitorTools());
    app.addPackage(tolvan::service::ui::ServiceTools(production));
    app.addPackage(tolvan::simulators::ui::VendingTools());
    return tolvan::platform::RunGuarded("tolvan", [&] { return app.run(argc, argv); });
}
