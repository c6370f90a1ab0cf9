#include "app/ui/c_quibus_app.h"
#include "app/ui/program_tools.h"
#include "platform/main_guard.h"

int main(int argc, char** argv) {
    tolvan::app::ui::CQuibusApp app;
    for (tolvan::app::ui::ToolPackage& package : tolvan::app::ui::ProgramTools()) {
        app.addPackage(std::move(package));
    }
    return tolvan::platform::RunGuarded("tolvan", [&] { return app.run(argc, argv); });
}
