#include "mdb/sessions.h"

#include "link/port.h"
#include "link/stale_input.h"
#include "link/tester_checks.h"
#include "link/tester_frames.h"
#include "link/tester_transfer.h"
#include "mdb/bill_validator_commands.h"
#include "mdb/changer_commands.h"
#include "mdb/k7_commands.h"

#include <array>
#include <functional>

namespace tolvan::mdb {
namespace {

using Startup = int (*)(Bus&);

constexpr platform::Milliseconds kWakeUpPause{100};

bool dotOrX(std::uint8_t b) {
    return b == '.' || b == 'X';
}

// Port and presence check, common to all sessions.
int openAndCheck(Bus& bus) {
    if (const int r = link::PortOpen(bus, bus.settings.Comport, link::kDefaultBaudRate); r != 0) {
        return r;
    }
    return link::TesterCheckAtSessionStart(bus);
}

int deviceSession(Bus& bus, Startup startup) {
    if (const int r = openAndCheck(bus); r != 0) {
        return r;
    }
    std::array<std::uint8_t, 2> answer{};
    if (link::TesterTransfer(bus, link::frames::SessionStart(), std::span{answer}.first(1)) != 1 ||
        !dotOrX(answer[0])) {
        return link::kTesterMissing;
    }
    link::TesterReadVersion(bus);
    bus.tester.TesterReadMode = 1;
    return startup(bus);
}

// Diagnostic (exactDisplay) and Settings sessions: a Tester with a display shows the text.
int serviceSession(Bus& bus, bool diagnostic) {
    if (const int r = openAndCheck(bus); r != 0) {
        return r;
    }
    bus.tester.TesterHasDisplay = 0;
    std::array<std::uint8_t, 2> answer{};
    const auto query = [&] {
        answer.fill(0);
        return link::TesterTransfer(bus, link::frames::TypeQuery(), std::span{answer}.first(1));
    };
    int n = query();
    if (n == 1 && dotOrX(answer[0])) {
        n = query();
    }
    if (n != 1) {
        return link::kTesterMissing;
    }
    const std::uint8_t type = answer[0];
    if (dotOrX(type)) {
        // A Tester without display: nothing to show.
    } else if (diagnostic ? type == 2 : type >= 2) {
        bus.tester.TesterHasDisplay = 1;
        // The Tester may answer a display text with up to 10 bytes; all of them are its answer.
        std::array<std::uint8_t, 10> ignored{};
        link::TesterTransfer(
            bus, link::frames::DisplayText(diagnostic ? "<< Diagnostic >" : "<<  Settings >>"), ignored);
    } else {
        return link::kTesterMissing;
    }
    bus.tester.TesterReadMode = 1;
    return ChangerStartup(bus);
}

} // namespace

int OpenChangerSession(Bus& bus, int /*reserved*/) {
    return deviceSession(bus, ChangerStartup);
}

int OpenBillValidatorSession(Bus& bus, int /*reserved*/) {
    return deviceSession(bus, BvStartup);
}

int OpenK7Session(Bus& bus, int /*reserved*/) {
    return deviceSession(bus, K7Startup);
}

int OpenMdbSession(Bus& bus, int /*reserved*/) {
    return deviceSession(bus, [](Bus&) { return 0; });
}

int OpenDiagnosticSession(Bus& bus, int /*reserved*/) {
    return serviceSession(bus, true);
}

int OpenSettingsSession(Bus& bus, int /*reserved*/) {
    return serviceSession(bus, false);
}

void EndSession(link::LinkContext& context) {
    std::array<std::uint8_t, 10> ignored{};
    link::TesterTransfer(context, link::frames::SessionEnd(), ignored);
    link::PortClose(context);
}

void WakeUpDevice(link::LinkContext& context) {
    context.clock->sleep(kWakeUpPause);
    std::array<std::uint8_t, 10> ignored{};
    link::TesterTransfer(context, link::frames::WakeUp(), ignored);
}

int CheckTesterInSession(link::LinkContext& context) {
    return link::TesterCheckRaw(context);
}

int ReopenSession(Bus& bus, int (*open)(Bus&, int)) {
    // The same peripheral on the same Tester: what it reported and the Tester acknowledged is
    // still the program's to take, answers already waiting included.
    link::DrainStaleInput(bus);
    auto held = std::move(bus.exchanges.held);
    bus.exchanges.held.clear();
    bus.tester.TesterReadMode = 0;
    link::PortClose(bus);
    const int r = open(bus, 1);
    bus.tester.TesterReadMode = 1;
    bus.exchanges.held.insert(bus.exchanges.held.begin(), held.begin(), held.end());
    return r;
}

} // namespace tolvan::mdb
