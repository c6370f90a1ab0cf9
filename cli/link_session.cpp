#include "cli/link_session.h"

#include "link/port.h"
#include "platform/debug_flags.h"
#include "platform/debug_output.h"

#include <CLI/CLI.hpp>
#include <cstdlib>

namespace tolvan::cli {

LinkSession::~LinkSession() {
    link::PortClose(bus.link);
}

void AddLinkOptions(CLI::App& app, CliContext& context) {
    app.add_flag("--trace", context.trace, "Trace all adapter traffic to stderr");
    app.add_flag("--json", context.json, "Print one JSON object instead of text");
    app.add_option("--port-map", context.portMaps, "Map a port name to a device: COMn=PATH (repeatable)");
}

int OpenLinkSession(const CliContext& context, const std::string& port, LinkSession& session,
                    std::string& error) {
    session.state = context.loadedStart(session.bus, error);
    if (!error.empty()) {
        return link::kPortOpenFailed;
    }
    if (context.trace) {
        ::setenv("TOLVAN_DEBUG_OUTPUT", "stderr", 0); // NOLINT(concurrency-mt-unsafe): before any thread
        platform::ConfigureDebugOutputFromEnvironment();
        session.bus.link.debugFlags =
            platform::kDebugFlagsRead | platform::kDebugTraceUsb | platform::kDebugTraceSerial;
    }
    session.port = port.empty() ? session.state.Settings.Comport : port;
    session.openResult = !session.port.empty() && session.port.front() == '/'
                             ? link::PortOpenDevice(session.bus.link, session.port, link::kDefaultBaudRate)
                             : link::PortOpen(session.bus.link, session.port, link::kDefaultBaudRate);
    return session.openResult;
}

} // namespace tolvan::cli
