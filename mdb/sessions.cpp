#include "mdb/sessions.h"

#include "link/port.h"
#include "link/stale_input.h"
#include "link/tester_checks.h"
#include "link/tester_frames.h"
#include "link/tester_transfer.h"
#include "link/trace_lines.h"
#include "mdb/bill_validator_commands.h"
#include "mdb/changer_commands.h"
#include "mdb/k7_commands.h"

#include <array>
#include <functional>
#include <utility>

namespace tolvan::mdb {
namespace {

using Startup = int (*)(Bus&);

constexpr platform::Milliseconds kWakeUpPause{100};

bool dotOrX(std::uint8_t b) {
    return b == '.' || b == 'X';
}

// Port and presence check, common to all sessions.
int openAndCheck(Bus& bus) {
    if (const int r = link::PortOpen(bus.link, bus.settings.Comport, link::kDefaultBaudRate); r != 0) {
        return r;
    }
    return link::TesterCheckAtSessionStart(bus.link);
}

int deviceSession(Bus& bus, Startup startup) {
    if (const int r = openAndCheck(bus); r != 0) {
        return r;
    }
    std::array<std::uint8_t, 2> answer{};
    if (link::TesterTransfer(bus.link, link::frames::SessionStart(), std::span{answer}.first(1)) != 1 ||
        !dotOrX(answer[0])) {
        return link::kTesterMissing;
    }
    link::TesterReadVersion(bus.link);
    bus.link.tester.TesterReadMode = 1;
    return startup(bus);
}

// Diagnostic (exactDisplay) and Settings sessions: a Tester with a display shows the text.
int serviceSession(Bus& bus, bool diagnostic) {
    if (const int r = openAndCheck(bus); r != 0) {
        return r;
    }
    bus.link.tester.TesterHasDisplay = 0;
    std::array<std::uint8_t, 2> answer{};
    const auto query = [&] {
        answer.fill(0);
        return link::TesterTransfer(bus.link, link::frames::TypeQuery(), std::span{answer}.first(1));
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
        bus.link.tester.TesterHasDisplay = 1;
        // The Tester may answer a display text with up to 10 bytes; all of them are its answer.
        std::array<std::uint8_t, 10> ignored{};
        link::TesterTransfer(
            bus.link, link::frames::DisplayText(diagnostic ? "<< Diagnostic >" : "<<  Settings >>"), ignored);
    } else {
        return link::kTesterMissing;
    }
    bus.link.tester.TesterReadMode = 1;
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

void EndSession(Bus& bus) {
    std::array<std::uint8_t, 10> ignored{};
    link::TesterTransfer(bus.link, link::frames::SessionEnd(), ignored);
    link::PortClose(bus.link);
}

void WakeUpDevice(Bus& bus) {
    bus.clock().sleep(kWakeUpPause);
    std::array<std::uint8_t, 10> ignored{};
    link::TesterTransfer(bus.link, link::frames::WakeUp(), ignored);
}

int CheckTesterInSession(Bus& bus) {
    return link::TesterCheckRaw(bus.link);
}

void ClosePort(Bus& bus) {
    link::PortClose(bus.link);
}

void SetTesterReadMode(Bus& bus, int mode) {
    bus.link.tester.TesterReadMode = mode;
}

int LostAnswerCount(const Bus& bus) {
    return bus.link.lost.count;
}

void ObserveLostAnswers(Bus& bus, std::function<void(std::span<const std::uint8_t>)> observer) {
    bus.link.lost.observer = std::move(observer);
}

std::string LostAnswerText(std::span<const std::uint8_t> data) {
    std::string line = link::LostAnswerLine(data);
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    return line;
}

int ReopenSession(Bus& bus, int (*open)(Bus&, int)) {
    // The same peripheral on the same Tester: what it reported and the Tester acknowledged is
    // still the program's to take, answers already waiting included.
    link::DrainStaleInput(bus.link);
    auto held = std::move(bus.link.exchanges.held);
    bus.link.exchanges.held.clear();
    bus.link.tester.TesterReadMode = 0;
    link::PortClose(bus.link);
    const int r = open(bus, 1);
    bus.link.tester.TesterReadMode = 1;
    bus.link.exchanges.held.insert(bus.link.exchanges.held.begin(), held.begin(), held.end());
    return r;
}

} // namespace tolvan::mdb
