#include "cli/tester_commands.h"

#include "cli/link_session.h"
#include "cli/result_text.h"
#include "link/tester_checks.h"
#include "platform/json_writer.h"

#include <iostream>
#include <memory>

namespace tolvan::cli {

using platform::JsonObject;
namespace {

int runCheck(const CliContext& context, const std::string& port) {
    LinkSession session;
    std::string error;
    const int open = OpenLinkSession(context, port, session, error);
    if (!error.empty()) {
        std::cerr << "tolvan-cli: " << error << '\n';
        return ExitUsage;
    }
    link::TesterState& tester = session.bus.link.tester;
    int check = open;
    bool version = false;
    if (open == 0) {
        tester.TesterReadMode = 0;
        check = link::TesterCheckAtSessionStart(session.bus.link);
        version = check == 0 && link::TesterReadVersion(session.bus.link);
    }
    const std::string versionText =
        version ? std::to_string(tester.versionMajor) + "." + std::to_string(tester.versionMinor) : "";
    const std::string failure =
        open != 0    ? SessionResultText(open, session.bus.link.ports, session.port, Peer::Mdb)
        : check != 0 ? SessionResultText(check, session.bus.link.ports, session.port, Peer::Mdb)
                     : std::string{};
    const ExitCode exit = open != 0 ? SessionExitCode(open) : check != 0 ? ExitTester : ExitSuccess;
    if (context.json) {
        JsonObject o;
        o.add("Port", session.port).add("PortOpen", open).add("TesterCheck", check);
        o.add("TesterVersion", versionText).add("TesterAcksMdb", tester.TesterAcksMdb);
        if (!failure.empty()) {
            o.add("Error", failure).add("Exit", static_cast<int>(exit));
        }
        std::cout << o.str() << '\n';
    } else if (!failure.empty()) {
        std::cerr << "tolvan-cli: " << failure << '\n';
    } else {
        std::cout << "Tester present on " << PortLabel(session.bus.link.ports, session.port) << ", firmware "
                  << (version ? versionText : std::string{"unknown"})
                  << (tester.TesterAcksMdb != 0 ? ", acknowledges MDB answers itself" : "") << '\n';
    }
    return exit;
}

} // namespace

void AddTesterCommands(CLI::App& app, CliContext& context) {
    CLI::App* tester = app.add_subcommand("tester", "The Tester adapter")->fallthrough();
    tester->require_subcommand(1);
    auto port = std::make_shared<std::string>();
    CLI::App* check =
        tester->add_subcommand("check", "Presence check (85 0A) and firmware version (90 01)")->fallthrough();
    check->add_option("--port", *port, "COM1..COM9, USB1 or a device path (default: the settings' port)");
    check->callback([&context, port] {
        if (const int rc = runCheck(context, *port); rc != 0) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace tolvan::cli
