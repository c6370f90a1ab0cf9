#include "app/launch_options.h"

#include <cstdlib>

namespace tolvan::app {

std::optional<LaunchOptions> ParseLaunchOptions(const std::vector<std::string>& args, std::string& error) {
    LaunchOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--measure-startup") {
            options.measureStartup = true;
        } else if (arg == "--base-dir") {
            if (!value(text)) {
                return std::nullopt;
            }
            options.baseDirectory = text;
        } else if (arg == "--port-map") {
            if (!value(text)) {
                return std::nullopt;
            }
            options.portMaps.push_back(text);
        } else if (arg == "--language") {
            if (!value(text)) {
                return std::nullopt;
            }
            if (text != "0" && text != "1") {
                error = "--language takes 0 (English) or 1 (German)";
                return std::nullopt;
            }
            options.language = text == "1" ? 1 : 0;
        } else if (arg == "--demo-config" || arg == "--demo-scenario") {
            if (!value(text)) {
                return std::nullopt;
            }
            (arg == "--demo-config" ? options.demoConfig : options.demoScenario) = text;
            options.demo = true;
        } else if (arg == "--screenshot-delay") {
            if (!value(text)) {
                return std::nullopt;
            }
            const int ms = std::atoi(text.c_str());
            if (ms < 0 || ms > 600000 || text.find_first_not_of("0123456789") != std::string::npos) {
                error = "--screenshot-delay takes milliseconds (0..600000)";
                return std::nullopt;
            }
            options.screenshotDelayMs = ms;
        } else if (arg == "--screenshot") {
            if (i + 1 < args.size() && args[i + 1] == "list") {
                options.listScreenshots = true;
                ++i;
            } else if (i + 2 >= args.size()) {
                error = "--screenshot needs a class name and a file name";
                return std::nullopt;
            } else {
                options.screenshotClass = args[++i];
                options.screenshotFile = args[++i];
            }
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    return options;
}

std::string LaunchUsage() {
    return "Usage: tolvan [options]\n"
           "Service and test tool for the payment peripherals of vending machines.\n\n"
           "  --demo                   start the virtual Tester and use it on the configured port\n"
           "  --demo-config FILE       the virtual Tester's devices (tester-sim --config), implies --demo\n"
           "  --demo-scenario FILE     and its scenario (tester-sim --scenario), implies --demo\n"
           "  --base-dir DIR           folder holding Textfiles/ (default: working folder or per-user data)\n"
           "  --port-map COMn=PATH     use the serial device PATH for COMn (repeatable)\n"
           "  --language 0|1           English or German for this run\n"
           "  --screenshot CLASS FILE  save a PNG of a window (CMainFrame, CSimulatorChanger, ...) and end\n"
           "  --screenshot list        print the window classes it takes\n"
           "  --screenshot-delay MS    let the window run MS milliseconds first (default: its own, or 300)\n"
           "  --measure-startup        print the time to a shown window and end\n"
           "  --version                print the version\n"
           "  --help                   print this help\n";
}

} // namespace tolvan::app
