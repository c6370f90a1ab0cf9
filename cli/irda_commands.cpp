#include "cli/irda_commands.h"

#include "cli/link_session.h"
#include "cli/result_text.h"
#include "hosts/irda_test.h"
#include "link/port.h"
#include "platform/json_writer.h"

#include <iostream>
#include <memory>

namespace tolvan::cli {
namespace {

int runSend(const CliContext& context, const std::string& portOption) {
    LinkSession session;
    std::string error;
    session.state = context.loadedStart(session.bus, error);
    if (!error.empty()) {
        std::cerr << "tolvan-cli: " << error << '\n';
        return ExitUsage;
    }
    session.port = portOption.empty() ? session.state.Settings.Comport : portOption;
    hosts::IrdaTest test;
    // The IrDA module sits on the serial port itself: no Tester, 2400 baud.
    const int open = !session.port.empty() && session.port.front() == '/'
                         ? link::PortOpenDevice(session.bus.link, session.port, hosts::kIrdaBaudRate)
                         : test.open(session.bus, session.port);
    if (open != 0) {
        const std::string failure = std::string(hosts::kIrdaOpenError) + " " +
                                    SessionResultText(open, session.bus.link.ports, session.port, Peer::Mdb);
        if (context.json) {
            std::cout << platform::JsonObject{}
                             .add("Port", session.port)
                             .add("PortOpen", open)
                             .add("Message", failure)
                             .add("Exit", static_cast<int>(ExitPort))
                             .str()
                      << '\n';
        } else {
            std::cerr << "tolvan-cli: " << failure << '\n';
        }
        return ExitPort;
    }
    test.run(session.bus);
    const hosts::IrdaTestView& view = test.view();
    const ExitCode exit = test.succeeded() ? ExitSuccess : ExitDevice;
    if (context.json) {
        std::string steps = "[";
        for (const auto& s : view.steps) {
            steps += (steps.size() > 1 ? "," : "") + platform::JsonString(s);
        }
        steps += "]";
        std::cout << platform::JsonObject{}
                         .add("Port", session.port)
                         .addRaw("Steps", steps)
                         .add("Date", view.dateText)
                         .add("Message", view.status)
                         .add("Exit", static_cast<int>(exit))
                         .str()
                  << '\n';
    } else {
        for (const auto& s : view.steps) {
            std::cout << s << '\n';
        }
    }
    if (exit != ExitSuccess && !context.json) {
        std::cerr << "tolvan-cli: irda send failed: " << view.status << " on "
                  << PortLabel(session.bus.link.ports, session.port) << '\n';
    }
    return exit;
}

} // namespace

void AddIrdaCommands(CLI::App& app, CliContext& context) {
    CLI::App* irda =
        app.add_subcommand("irda", "The IrDA link to a vending-machine controller")->fallthrough();
    irda->require_subcommand(1);
    auto port = std::make_shared<std::string>();
    CLI::App* send =
        irda->add_subcommand("send", "Start the DDCMP link, set the controller's clock and write "
                                     "the test price list (2400 baud, no Tester)")
            ->fallthrough();
    send->add_option("--port", *port, "COM1..COM9 or a device path (default: the settings' port)");
    send->callback([&context, port] {
        if (const int rc = runSend(context, *port); rc != 0) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace tolvan::cli
