#include "cli/device_session.h"

#include "app/vmc_settings_of.h"
#include "cli/command_output.h"
#include "link/port.h"
#include "link/tester_checks.h"
#include "mdb/sessions.h"

#include <iostream>

namespace tolvan::cli {
namespace {

// A device path named on the command line takes the last COM slot, so the session start opens it.
constexpr std::size_t kPathSlot = 8;
constexpr const char* kPathSlotName = "COM9";

} // namespace

DeviceSession::DeviceSession(const CliContext& context, const std::string& port,
                             const std::function<int(mdb::Bus&, int)>& start) {
    mdb::Bus& b = link.bus;
    // The settings, port map and keys, the trace switch and the checks of the port option.
    const int checked = OpenLinkSession(context, port, link, error);
    link::PortClose(b.link);
    if (!error.empty()) {
        open = checked;
        return;
    }
    b.settings = app::VmcSettingsOf(link.state.Settings);
    if (!port.empty() && port.front() == '/') {
        b.link.ports[kPathSlot] = port;
        b.settings.Comport = kPathSlotName;
    } else if (!port.empty()) {
        b.settings.Comport = port;
    }
    b.link.tester.TesterReadMode = 0;
    open = start(b, 1);
}

int DeviceSession::reportError() const {
    std::cerr << "tolvan-cli: " << error << '\n';
    return ExitUsage;
}

int DeviceSession::reportFailedStart(const CliContext& context, platform::JsonObject report,
                                     const std::string& what, Peer peer) const {
    report.add("Result", open);
    return Report(context, std::move(report),
                  what + " failed: " + SessionResultText(open, link.bus.link.ports, link.port, peer),
                  SessionExitCode(open));
}

bool TesterGone(mdb::Bus& bus) {
    // The presence check answers only in raw mode.
    bus.link.tester.TesterReadMode = 0;
    const bool gone = link::TesterCheck(bus.link) != 0;
    bus.link.tester.TesterReadMode = 1;
    return gone;
}

DeviceSession::~DeviceSession() {
    mdb::Bus& b = link.bus;
    if (b.link.link.connection) {
        b.link.tester.TesterReadMode = 0;
        mdb::EndSession(b);
    }
}

} // namespace tolvan::cli
