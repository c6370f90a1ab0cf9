#include "cli/changer_commands.h"

#include "cli/device_session.h"
#include "cli/device_state_json.h"
#include "mdb/bill_validator_commands.h"
#include "mdb/cashless_reader.h"
#include "mdb/changer_commands.h"
#include "mdb/k7_commands.h"
#include "mdb/sessions.h"

#include <iostream>
#include <memory>

namespace tolvan::cli {
namespace {

enum class Device { Changer, Bill, Cashless, K7 };
enum class Action { Startup, Poll, Tubes, Dispense };

struct Options {
    std::string port;
    int count = 1;
    int tube = 0;
    int coins = 1;
};

int startFor(Device d, mdb::Bus& bus, int reserved) {
    switch (d) {
    case Device::Changer:
        return mdb::OpenChangerSession(bus, reserved);
    case Device::Cashless: // the reader's initialisation follows the session start
        return mdb::OpenMdbSession(bus, reserved);
    case Device::Bill:
        return mdb::OpenBillValidatorSession(bus, reserved);
    case Device::K7:
        return mdb::OpenK7Session(bus, reserved);
    }
    return 0;
}

int run(const CliContext& context, Device device, Action action, const Options& options) {
    DeviceSession session(context, options.port,
                          [device](mdb::Bus& bus, int reserved) { return startFor(device, bus, reserved); });
    if (!session.error.empty()) {
        std::cerr << session.error << '\n';
        return 2;
    }
    mdb::Bus& bus = session.bus();
    int result = session.open;
    std::vector<int> codes;
    mdb::CashlessReader reader{bus};
    if (session.adapterPresent()) {
        if (device == Device::Cashless) {
            result = reader.CashlessStartup();
            if (result == 0 && action == Action::Poll) {
                result = reader.CashlessPoll();
            }
        } else if (action == Action::Poll) {
            for (int i = 0; i < options.count; ++i) {
                codes.push_back(device == Device::Changer ? mdb::ChangerPoll(bus) : mdb::BvPoll(bus));
            }
        } else if (action == Action::Tubes) {
            result = mdb::ChangerTubeStatus(bus, true);
        } else if (action == Action::Dispense) {
            const int tube = mdb::TubeIndexOf(bus.changer, options.tube);
            result = mdb::ChangerDispense(bus, options.coins, options.tube, tube);
        }
    }
    JsonObject o;
    o.add("Port", session.link.port).add("Result", result);
    if (!codes.empty()) {
        o.addRaw("PollCodes", JsonList(codes, codes.size()));
    }
    // What the link could not deliver: answers acknowledged by the Tester but never read whole.
    o.add("LostAnswers", bus.lost.count).add("StaleBytes", bus.lost.staleBytes);
    switch (device) {
    case Device::Changer:
        AddChangerState(o, bus.changer);
        break;
    case Device::Bill:
        AddBillValidatorState(o, bus.bv, bus.changer);
        break;
    case Device::K7:
        AddK7State(o, bus.k7, bus.changer);
        break;
    case Device::Cashless:
        AddCashlessState(o, reader);
        break;
    }
    if (context.json) {
        std::cout << o.str() << '\n';
    } else if (!session.adapterPresent()) {
        std::cout << "No adapter on " << session.link.port << " (" << result << ")\n";
    } else {
        std::cout << "Result " << result;
        for (const int c : codes) {
            std::cout << ' ' << c;
        }
        std::cout << '\n' << o.str() << '\n';
    }
    return session.adapterPresent() && (result == 0 || !codes.empty() || (result > 3 && result < 1000)) ? 0
                                                                                                        : 1;
}

void add(CLI::App& parent, CliContext& context, Device device, Action action, const std::string& name,
         const std::string& help) {
    auto options = std::make_shared<Options>();
    CLI::App* cmd = parent.add_subcommand(name, help)->fallthrough();
    cmd->add_option("--port", options->port,
                    "COM1..COM9, USB1 or a device path (default: the settings' port)");
    if (action == Action::Poll) {
        cmd->add_option("--count", options->count, "Number of polls")->check(CLI::Range(1, 100000));
    }
    if (action == Action::Dispense) {
        cmd->add_option("type", options->tube, "Coin type 0..15")->required()->check(CLI::Range(0, 15));
        cmd->add_option("count", options->coins, "Coins 1..15")->required()->check(CLI::Range(1, 15));
    }
    cmd->callback([&context, device, action, options] {
        if (const int rc = run(context, device, action, *options); rc != 0) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace

void AddDeviceCommands(CLI::App& app, CliContext& context) {
    CLI::App* changer = app.add_subcommand("changer", "MDB coin changer")->fallthrough();
    changer->require_subcommand(1);
    add(*changer, context, Device::Changer, Action::Startup, "startup", "Session start and changer start-up");
    add(*changer, context, Device::Changer, Action::Poll, "poll", "Start-up, then POLL");
    add(*changer, context, Device::Changer, Action::Tubes, "tubes", "Start-up, then TUBE STATUS");
    add(*changer, context, Device::Changer, Action::Dispense, "dispense", "Start-up, then DISPENSE T N");
    CLI::App* bv = app.add_subcommand("bv", "MDB bill validator")->fallthrough();
    bv->require_subcommand(1);
    add(*bv, context, Device::Bill, Action::Startup, "startup", "Session start and validator start-up");
    add(*bv, context, Device::Bill, Action::Poll, "poll", "Start-up, then POLL");
    CLI::App* cashless = app.add_subcommand("cashless", "MDB cashless reader")->fallthrough();
    cashless->require_subcommand(1);
    add(*cashless, context, Device::Cashless, Action::Startup, "startup", "Reader initialisation");
    add(*cashless, context, Device::Cashless, Action::Poll, "poll", "Initialisation, then POLL");
    CLI::App* k7 = app.add_subcommand("k7", "K7 validator")->fallthrough();
    k7->require_subcommand(1);
    add(*k7, context, Device::K7, Action::Startup, "startup", "Session start and K7 start-up");
}

} // namespace tolvan::cli
