#include "app/ui/demo_tester.h"

#include "link/port_names.h"
#include "platform/program_paths.h"
#include "platform/serial_posix.h"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace tolvan::app::ui {

std::unique_ptr<DemoTester> DemoTester::Start(std::string& error, const std::string& config,
                                              const std::string& scenario) {
    const std::filesystem::path program = platform::ProgramFolder() / "tester-sim";
    if (!std::filesystem::exists(program)) {
        error = "the virtual Tester " + program.string() + " is missing";
        return nullptr;
    }
    std::vector<std::string> args;
    if (!config.empty()) {
        args.insert(args.end(), {"--config", config});
    }
    if (!scenario.empty()) {
        args.insert(args.end(), {"--scenario", scenario});
    }
    auto process = std::make_unique<platform::ChildProcess>(program, args);
    if (!process->started()) {
        error = "cannot start " + program.string();
        return nullptr;
    }
    const std::string terminal = process->readLine(std::chrono::seconds(5));
    if (terminal.empty() || terminal.front() != '/') {
        error = "the virtual Tester did not announce its terminal";
        return nullptr;
    }
    std::unique_ptr<DemoTester> tester(new DemoTester(std::move(process))); // private constructor
    tester->terminal_ = terminal;
    return tester;
}

std::string DemoK7Config() {
    std::error_code failed;
    const std::filesystem::path file = std::filesystem::temp_directory_path(failed) / "tolvan-demo-k7.ini";
    std::ofstream out(file, std::ios::trunc);
    out << "[k7]\nenabled = yes\nmodel = H-75.73\nsetup_byte = 05\ncoins = 1 2 4 10 20 40\n"
           "block = 54 32 13 03 54 32 01 00\n";
    return failed || !out ? std::string() : file.string();
}

std::string DemoEndTestConfig() {
    std::error_code failed;
    const std::filesystem::path file =
        std::filesystem::temp_directory_path(failed) / "tolvan-demo-endtest.ini";
    std::ofstream out(file, std::ios::trunc);
    out << "[changer]\nmodel = KAP-TO V30\ncountry = 1978\ntube_counts = 0 0 0 0 0 0\n"
           "[bill]\nenabled = no\n[cashless]\nenabled = no\n"
           "[hopper]\nenabled = yes\ncoins = 1 2 3 4 1 2 3 4 1 2 3 4\n";
    return failed || !out ? std::string() : file.string();
}

void DemoTester::connect(link::LinkContext& context, const std::string& portName) const {
    const auto name = link::ParsePortName(portName);
    if (name && name->kind == link::PortName::Kind::Com) {
        context.ports[static_cast<std::size_t>(name->number - 1)] = terminal_;
        return;
    }
    const std::string terminal = terminal_;
    platform::Clock* clock = context.clock;
    context.backendFactory = [terminal, clock](const std::string& port,
                                               int baudRate) -> std::unique_ptr<platform::ByteLink> {
        if (port != "USB1") {
            return nullptr;
        }
        platform::SerialOpenError failure = platform::SerialOpenError::CannotOpen;
        return platform::SerialPort::Open(terminal, baudRate, *clock, failure);
    };
}

} // namespace tolvan::app::ui
