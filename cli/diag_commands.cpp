#include "cli/diag_commands.h"

#include "app/changer_model_dispatch.h"
#include "app/text_tables.h"
#include "cli/command_output.h"
#include "cli/device_session.h"
#include "cli/result_text.h"
#include "cli/settings_table_commands.h"
#include "link/tester_checks.h"
#include "mdb/sessions.h"
#include "platform/json_writer.h"
#include "service/diagnostics/changer_diagnostics.h"

#include <iostream>
#include <memory>
#include <optional>

namespace tolvan::cli {

using platform::JsonObject;
namespace {

// A changer silent this many cycles in a row is given up.
constexpr int kMaxFailedCycles = 5;

struct DiagOptions {
    std::string port;
    int count = 1;
};

std::optional<service::DiagnosticFamily> familyOf(app::ModelChoice choice) {
    switch (choice) {
    case app::ModelChoice::KapTo:
        return service::DiagnosticFamily::V20V30;
    case app::ModelChoice::K5000:
        return service::DiagnosticFamily::K5000;
    case app::ModelChoice::R2:
        return service::DiagnosticFamily::R2;
    default:
        return std::nullopt;
    }
}

std::string lampsJson(const std::vector<bool>& on) {
    std::string out = "[";
    for (std::size_t i = 0; i < on.size(); ++i) {
        out += (i == 0 ? "" : ", ") + std::string(on[i] ? "1" : "0");
    }
    return out + "]";
}

JsonObject cycleJson(int cycle, const service::DiagnosticView& v) {
    JsonObject lamps;
    for (const service::LampRow& row : v.lamps) {
        lamps.addRaw(row.name, lampsJson(row.on));
    }
    JsonObject states;
    for (const service::Reading& r : v.states) {
        states.add(r.name, r.text);
    }
    JsonObject measured;
    for (const service::Reading& r : v.measurements) {
        measured.add(r.name, r.text);
    }
    JsonObject o;
    o.add("Cycle", cycle)
        .add("CommunicationFailures", v.communicationFailures)
        .add("ReadFailures", v.readFailures)
        .addRaw("Lamps", lamps.str())
        .addRaw("States", states.str())
        .addRaw("Measurements", measured.str());
    return o;
}

void printCycle(int cycle, const service::DiagnosticView& v) {
    std::cout << "Cycle " << cycle;
    if (v.communicationFailures + v.readFailures > 0) {
        std::cout << " (communication failures " << v.communicationFailures << ", read failures "
                  << v.readFailures << ")";
    }
    std::cout << '\n';
    for (const service::LampRow& row : v.lamps) {
        std::cout << "  " << row.name << ":";
        for (std::size_t i = 0; i < row.on.size(); ++i) {
            const std::string place =
                i < v.tubes.size() && row.on.size() == v.tubes.size() ? v.tubes[i] : std::to_string(i + 1);
            std::cout << ' ' << place << (row.on[i] ? "=on" : "=off");
        }
        std::cout << '\n';
    }
    for (const auto* list : {&v.states, &v.measurements}) {
        for (const service::Reading& r : *list) {
            std::cout << "  " << r.name << ": " << r.text << '\n';
        }
    }
}

int runDiag(const CliContext& context, const DiagOptions& options) {
    DeviceSession session(context, options.port, mdb::OpenDiagnosticSession);
    if (!session.error.empty()) {
        return session.reportError();
    }
    mdb::Bus& bus = session.bus();
    JsonObject o;
    o.add("Port", session.link.port);
    if (session.open != 0) {
        return session.reportFailedStart(context, o, "start-up", Peer::Changer);
    }
    o.add("ChangerModel", bus.changer.ChangerModel);
    const auto family = familyOf(app::ChooseDiagnostics(session.open, bus.changer.ChangerModel));
    if (!family) {
        return Report(context, o, "the changer '" + bus.changer.ChangerModel + "' is no V20/V30, K5000 or r2",
                      ExitDevice);
    }
    app::AppState state = context.loadedState();
    app::LoadMainTexts(state);
    service::ChangerDiagnostics diag(*family, state.ProgramMode == app::kProgramModeCustomer,
                                     [&state](int n) {
                                         const std::string& t = app::MainText(state, n);
                                         return t.empty() ? "MainText " + std::to_string(n) : t;
                                     });
    std::string cycles = "[";
    int failed = 0;
    int failedInARow = 0;
    std::string stopped;
    ExitCode exit = ExitSuccess;
    int cyclesRun = 0;
    for (int cycle = 1; cycle <= options.count; ++cycle) {
        if (cycle > 1) {
            bus.clock().sleep(platform::Milliseconds{diag.timerMs()});
        }
        diag.tick(bus);
        cyclesRun = cycle;
        for (const service::DiagnosticMessage& m : diag.takeMessages()) {
            std::cerr << "tolvan-cli: " << app::MainText(state, m.text) << '\n';
        }
        const service::DiagnosticView& v = diag.view();
        // A cycle without a record of its own shows nothing: the view still holds the last one.
        if (v.communicationFailures + v.readFailures == 0) {
            failedInARow = 0;
            cycles += (cycle == 1 ? "" : ", ") + cycleJson(cycle, v).str();
            if (!context.json) {
                printCycle(cycle, v);
            }
            continue;
        }
        ++failed;
        const bool testerGone = TesterGone(bus);
        const std::string why = testerGone ? SessionResultText(link::kTesterMissing, bus.link.ports,
                                                               session.link.port, Peer::Changer)
                                           : "the changer sent no diagnostic record";
        JsonObject c;
        c.add("Cycle", cycle)
            .add("CommunicationFailures", v.communicationFailures)
            .add("ReadFailures", v.readFailures)
            .add("Failure", why);
        cycles += (cycle == 1 ? "" : ", ") + c.str();
        if (!context.json) {
            std::cout << "Cycle " << cycle << ": no reading: " << why << '\n';
        }
        exit = testerGone ? ExitTester : ExitDevice;
        if (testerGone || ++failedInARow == kMaxFailedCycles) {
            stopped = testerGone ? ", stopped: " + why
                                 : ", stopped after " + std::to_string(kMaxFailedCycles) +
                                       " cycles in a row without a record";
            break;
        }
    }
    o.addRaw("Cycles", cycles + "]").add("FailedCycles", failed);
    if (exit == ExitSuccess) {
        return context.json ? Report(context, o, "diagnostics read", ExitSuccess) : ExitSuccess;
    }
    return Report(context, o,
                  std::to_string(failed) + " of " + std::to_string(cyclesRun) +
                      " cycles without a diagnostic record" + stopped,
                  exit);
}

} // namespace

void AddDiagCommands(CLI::App& app, CliContext& context) {
    auto options = std::make_shared<DiagOptions>();
    CLI::App* diag =
        app.add_subcommand("diag", "The diagnostic readings of a V20/V30, K5000 or r2 changer, once a second")
            ->fallthrough();
    diag->add_option("--port", options->port, "COM1..COM9, USB1 or a device path");
    diag->add_option("--count", options->count, "Poll cycles (default 1)")->check(CLI::Range(1, 100000));
    diag->callback([&context, options] {
        if (const int rc = runDiag(context, *options); rc != ExitSuccess) {
            throw CLI::RuntimeError(rc);
        }
    });
    AddSettingsTableCommands(app, context);
}

} // namespace tolvan::cli
