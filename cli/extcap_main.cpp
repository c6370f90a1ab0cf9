// tolvan-extcap: Wireshark's extcap program for the Tester's MDB monitor.
#include "cli/exit_codes.h"
#include "cli/extcap_capture.h"
#include "cli/extcap_interface.h"
#include "platform/child_process.h"
#include "platform/main_guard.h"
#include "platform/program_paths.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace {

using tolvan::cli::ExitUsage;

struct Request {
    bool interfaces = false;
    bool dlts = false;
    bool config = false;
    bool capture = false;
    bool demo = false;
    std::string interface;
    std::string fifo;
    std::string bus = "mdb";
    int baud = 9600;
    bool restart = false;
};

// The virtual Tester of the demo interface, on a pseudo-terminal; ended with the capture. Its
// messages stay out of ours: Wireshark shows whatever an extcap program writes to stderr as an error.
std::unique_ptr<tolvan::platform::ChildProcess> startDemoTester(std::string& terminal) {
    const auto program = tolvan::platform::ProgramFolder() / "tester-sim";
    const int ownStderr = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const bool quiet = ownStderr >= 0 && null >= 0 && ::dup2(null, STDERR_FILENO) >= 0;
    auto process = std::make_unique<tolvan::platform::ChildProcess>(program, std::vector<std::string>{});
    if (quiet) {
        ::dup2(ownStderr, STDERR_FILENO);
    }
    for (const int fd : {ownStderr, null}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    terminal = process->started() ? process->readLine(std::chrono::seconds(5)) : std::string();
    if (terminal.empty() || terminal.front() != '/') {
        std::cerr << "tolvan-extcap: the virtual Tester " << program.string() << " does not start\n";
        return nullptr;
    }
    return process;
}

int capture(const tolvan::cli::CliContext& context, const Request& r, std::string port) {
    if (r.bus != "mdb") {
        std::cerr << "tolvan-extcap: " << r.bus
                  << " has no pcap link type: record it with tolvan-cli monitor record --bus " << r.bus
                  << " and read it with tolvan-cli monitor decode --format json\n";
        return ExitUsage;
    }
    std::unique_ptr<tolvan::platform::ChildProcess> demo;
    if (r.interface == tolvan::cli::kDemoInterface) {
        demo = startDemoTester(port);
        if (!demo) {
            return tolvan::cli::ExitTester;
        }
    }
    tolvan::cli::ExtcapCapture c;
    c.port = port;
    c.fifo = r.fifo;
    c.baudIndex = r.baud == 19200 ? 1 : 0;
    c.restart = r.restart;
    return tolvan::cli::RunExtcapCapture(context, c, std::cerr);
}

int run(int argc, char** argv) {
    CLI::App app{
        "tolvan-extcap: Wireshark's extcap program for the MDB bus the Tester hears in monitor mode "
        "(pcap link type 300). Wireshark finds it in its extcap folder; by hand: --extcap-interfaces, "
        "then --capture --extcap-interface tolvan-COM1 --fifo FILE."};
    app.set_version_flag("--version", std::string("tolvan-extcap ") + TOLVAN_VERSION);
    app.allow_extras(); // options of newer Wireshark versions
    app.footer(tolvan::cli::kExitCodesHelp);
    tolvan::cli::CliContext context;
    Request r;
    std::string port;
    app.add_flag("--extcap-interfaces", r.interfaces,
                 "List the interfaces: one per port a Tester answers on");
    app.add_option("--extcap-version", "The Wireshark version asking (not used)");
    app.add_option("--extcap-interface", r.interface,
                   "The interface: tolvan-COM1..tolvan-COM9, tolvan-USB1, tolvan-demo");
    app.add_flag("--extcap-dlts", r.dlts, "List the link types of the interface (300, MDB)");
    app.add_flag("--extcap-config", r.config, "List the interface's options");
    app.add_flag("--capture", r.capture, "Capture into --fifo until SIGTERM or the reader goes");
    app.add_option("--fifo", r.fifo, "The FIFO (or file) that receives the pcap stream");
    app.add_option("--extcap-capture-filter", "A capture filter (not used: every byte is captured)");
    app.add_option("--extcap-control-in,--extcap-control-out", "Wireshark's control pipes (not used)");
    app.add_option("--port", port, "COM1..COM9, USB1 or a device path (default: the interface's port)");
    app.add_option("--bus", r.bus, "The bus: mdb (the others have no pcap link type)")
        ->check(CLI::IsMember({"mdb", "cctalk", "jvi", "bdv", "dex", "bdp"}));
    app.add_option("--baud", r.baud, "The monitor's baud rate: 9600 or 19200")
        ->check(CLI::IsMember({9600, 19200}));
    app.add_flag("--monitor-restart", r.restart,
                 "After 2 s of silence ask the Tester and start the monitor again; a Tester that does not "
                 "answer ends the capture");
    app.add_flag("--demo", r.demo, "List the virtual Tester's interface too (also TOLVAN_EXTCAP_DEMO=1)");
    app.add_option("--base-dir", context.baseDir,
                   "Folder holding Textfiles/ (default: working folder or per-user data)");
    app.add_option("--port-map", context.portMaps, "Map a port name to a device: COMn=PATH (repeatable)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : ExitUsage;
    }
    if (r.interfaces) {
        const char* demo = std::getenv("TOLVAN_EXTCAP_DEMO"); // NOLINT(concurrency-mt-unsafe): one thread
        std::cout << tolvan::cli::ExtcapInterfaces(context, r.demo || (demo != nullptr && *demo != '\0'));
        return 0;
    }
    const std::optional<std::string> interfacePort = tolvan::cli::InterfacePort(r.interface);
    if (!interfacePort) {
        std::cerr
            << "tolvan-extcap: --extcap-interface names none of our interfaces (tolvan-COM1, tolvan-USB1, "
               "tolvan-demo)\n";
        return ExitUsage;
    }
    if (r.dlts) {
        std::cout << tolvan::cli::ExtcapDlts(r.interface);
        return 0;
    }
    if (r.config) {
        std::cout << tolvan::cli::ExtcapConfig(r.interface);
        return 0;
    }
    if (r.capture) {
        if (r.fifo.empty()) {
            std::cerr << "tolvan-extcap: --capture needs --fifo\n";
            return ExitUsage;
        }
        return capture(context, r, port.empty() ? *interfacePort : port);
    }
    std::cerr
        << "tolvan-extcap: nothing asked: --extcap-interfaces, --extcap-dlts, --extcap-config or --capture\n";
    return ExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    return tolvan::platform::RunGuarded("tolvan-extcap", [&] { return run(argc, argv); });
}
