#include "cli/link_session.h"

#include "app/settings_file.h"
#include "link/port.h"
#include "link/port_names.h"
#include "platform/debug_flags.h"
#include "platform/debug_output.h"
#include "platform/file_names.h"
#include "platform/ini_file.h"

#include <CLI/CLI.hpp>
#include <cstdlib>

namespace tolvan::cli {

LinkSession::~LinkSession() {
    link::PortClose(bus);
}

std::string HexAnswer(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t b : bytes) {
        text += kDigits[b >> 4U];
        text += kDigits[b & 0x0FU];
    }
    return text;
}

void AddLinkOptions(CLI::App& app, CliContext& context) {
    app.add_flag("--trace", context.trace, "Trace all adapter traffic to stderr");
    app.add_flag("--json", context.json, "Print one JSON object instead of text");
    app.add_option("--port-map", context.portMaps, "Map a port name to a device: COMn=PATH (repeatable)");
}

int OpenLinkSession(const CliContext& context, const std::string& port, LinkSession& session,
                    std::string& error) {
    const app::AppState state = context.loadedState();
    if (const auto settings = platform::FindNoCase(state.BaseDirectory, app::kSettingsFile)) {
        const auto loaded = platform::IniFile::Load(*settings);
        if (loaded.status == platform::ReadStatus::Ok) {
            link::LoadPortMap(loaded.file, session.bus.ports);
        }
    }
    for (const std::string& option : context.portMaps) {
        if (!link::ApplyPortMapOption(option, session.bus.ports)) {
            error = "--port-map wants COMn=/absolute/device/path, not " + option;
            return link::kPortOpenFailed;
        }
    }
    if (context.trace) {
        ::setenv("TOLVAN_DEBUG_OUTPUT", "stderr", 0); // NOLINT(concurrency-mt-unsafe): before any thread
        platform::ConfigureDebugOutputFromEnvironment();
        session.bus.debugFlags =
            platform::kDebugFlagsRead | platform::kDebugTraceUsb | platform::kDebugTraceSerial;
    }
    session.port = port.empty() ? state.Settings.Comport : port;
    session.openResult = !session.port.empty() && session.port.front() == '/'
                             ? link::PortOpenDevice(session.bus, session.port, link::kDefaultBaudRate)
                             : link::PortOpen(session.bus, session.port, link::kDefaultBaudRate);
    return session.openResult;
}

} // namespace tolvan::cli
