#include "app/launch_options.h"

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
        } else if (arg == "--screenshot") {
            if (i + 2 >= args.size()) {
                error = "--screenshot needs a class name and a file name";
                return std::nullopt;
            }
            options.screenshotClass = args[++i];
            options.screenshotFile = args[++i];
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
           "  --base-dir DIR           folder holding Textfiles/ (default: working folder or per-user data)\n"
           "  --port-map COMn=PATH     use the serial device PATH for COMn (repeatable)\n"
           "  --language 0|1           English or German for this run\n"
           "  --screenshot CLASS FILE  save a PNG of a window (CMainFrame, CComSearch, CAboutDlg, CMonitor,\n"
           "                           CMonitor1..5, CTalkMonitor, CRemark, CTextrange) and end\n"
           "  --measure-startup        print the time to a shown window and end\n"
           "  --version                print the version\n"
           "  --help                   print this help\n";
}

} // namespace tolvan::app
