#include "app/ui/c_quibus_app.h"
#include "hosts/ui/host_tools.h"
#include "monitor/ui/monitor_tools.h"
#include "platform/main_guard.h"
#include "service/ui/service_tools.h"
#include "simulators/ui/simulator_tools.h"
#include "simulators/ui/vending_tools.h"

int main(int argc, char** argv) {
    tolvan::app::ui::CQuibusApp app;
    app.addPackage(tolvan::simulators::ui::SimulatorTools());
    app.addPackage(tolvan::monitor::ui::MonitorTools());
    app.addPackage(tolvan::hosts::ui::HostTools());
    app.addPackage(tolvan::service::ui::ServiceTools());
    app.addPackage(tolvan::simulators::ui::VendingTools());
    return tolvan::platform::RunGuarded("tolvan", [&] { return app.run(argc, argv); });
}
