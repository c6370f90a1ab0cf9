#include "cli/changer_commands.h"

#include "cli/bill_events.h"
#include "cli/cashless_vend.h"
#include "cli/command_output.h"
#include "cli/device_session.h"
#include "cli/device_state_json.h"
#include "cli/k7_commands.h"
#include "cli/result_text.h"
#include "link/tester_checks.h"
#include "mdb/bill_validator_commands.h"
#include "mdb/cashless_poll_items.h"
#include "mdb/cashless_reader.h"
#include "mdb/changer_commands.h"
#include "mdb/k7_commands.h"
#include "mdb/lost_coins.h"
#include "mdb/sessions.h"

#include <algorithm>
#include <iostream>
#include <memory>

namespace tolvan::cli {

using platform::JsonObject;
namespace {

enum class Device { Changer, Bill, Cashless, K7 };
enum class Action { Startup, Poll, Tubes, Dispense };

// A bus that stays silent this many polls in a row is given up (about 3 s with the Tester gone).
constexpr int kMaxFailedPolls = 10;
// Polls beyond the count while a bill still waits in escrow or a lost event is being read back.
constexpr int kMaxSettlingPolls = 20;
// The cashless simulator's pace.
constexpr platform::Milliseconds kReaderPollPause{200};

struct Options {
    std::string port;
    int count = 1;
    int tube = 0;
    int coins = 1;
    std::string escrow = "accept"; // what the bill validator does with a bill in escrow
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

Peer peerOf(Device d) {
    switch (d) {
    case Device::Changer:
        return Peer::Changer;
    case Device::Bill:
        return Peer::BillValidator;
    case Device::Cashless:
        return Peer::CashlessReader;
    case Device::K7:
        return Peer::K7;
    }
    return Peer::Mdb;
}

void addState(JsonObject& o, Device device, const mdb::Bus& bus, const mdb::CashlessReader& reader) {
    // What the link could not deliver: answers acknowledged by the Tester but never read whole.
    o.add("LostAnswers", bus.link.lost.count).add("StaleBytes", bus.link.lost.staleBytes);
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
}

// A poll that got no answer at all (the transaction's three attempts failed).
bool pollFailed(Device d, int code) {
    return d == Device::Changer ? code == mdb::kChangerPollNoAnswer : code == mdb::kBvPollNoAnswer;
}

struct PollRun {
    std::vector<int> codes;
    bool stopped = false;    // a run of failed polls ended it early
    bool testerGone = false; // and the Tester itself no longer answers
};

PollRun pollRepeatedly(mdb::Bus& bus, Device device, int count, BillEvents& bills) {
    PollRun run;
    int failedInARow = 0;
    const auto poll = [&] {
        if (device == Device::Changer) {
            return mdb::ChangerPoll(bus);
        }
        return mdb::BvPollEvents(bus, [&](const mdb::BvEvent& event) {
            bills.record(bus, event);
            return true;
        });
    };
    // The run ends with no bill left in escrow and no lost event unread, if the validator lets it.
    const auto more = [&](int i) {
        return i < count ||
               (device == Device::Bill && !mdb::BvEscrowSettled(bus) && i < count + kMaxSettlingPolls);
    };
    for (int i = 0; more(i); ++i) {
        const int code = poll();
        run.codes.push_back(code);
        failedInARow = pollFailed(device, code) ? failedInARow + 1 : 0;
        if (failedInARow == kMaxFailedPolls) {
            run.stopped = true;
            run.testerGone = TesterGone(bus); // is it the device or the Tester?
            break;
        }
    }
    return run;
}

// A POLL of the cashless reader that failed: no answer, or a single byte other than ACK.
bool readerPollFailed(int code) {
    return code == 1 || code == 2 || code >= 1000;
}

// The reader polled count times at its simulator's pace, with the codes of the items it reported.
PollRun pollReader(mdb::Bus& bus, mdb::CashlessReader& reader, int count, std::vector<int>& items) {
    PollRun run;
    int failedInARow = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            bus.clock().sleep(kReaderPollPause);
        }
        const int code = reader.CashlessPoll();
        run.codes.push_back(code);
        if (code >= 2 && !readerPollFailed(code)) {
            for (const mdb::CashlessPollItem& item : mdb::CashlessPollItems(reader)) {
                items.push_back(item.code);
            }
        }
        failedInARow = readerPollFailed(code) ? failedInARow + 1 : 0;
        if (failedInARow == kMaxFailedPolls) {
            run.stopped = true;
            run.testerGone = TesterGone(bus);
            break;
        }
    }
    return run;
}

// A command's result code, exit code and headline.
struct Outcome {
    int result = 0;
    ExitCode exit = ExitSuccess;
    std::string headline;
};

// The reader polled as often as asked, with the failed polls and a Tester gone told.
Outcome pollCashless(DeviceSession& session, mdb::CashlessReader& reader, int count, PollRun& polls,
                     std::vector<int>& readerItems) {
    mdb::Bus& bus = session.bus();
    const Peer peer = Peer::CashlessReader;
    polls = pollReader(bus, reader, count, readerItems);
    Outcome out;
    out.result = polls.codes.empty() ? 0 : polls.codes.back();
    const auto failed = std::count_if(polls.codes.begin(), polls.codes.end(), readerPollFailed);
    out.headline = "cashless reader polled " + std::to_string(polls.codes.size()) + " times on " +
                   PortLabel(bus.link.ports, session.link.port) + ": " + std::to_string(readerItems.size()) +
                   " items reported";
    if (failed > 0) {
        const auto last = std::find_if(polls.codes.rbegin(), polls.codes.rend(), readerPollFailed);
        out.headline +=
            ", " + std::to_string(failed) + " polls failed (last " + DeviceResultText(*last, peer) + ")";
    }
    if (polls.stopped) {
        out.headline +=
            ", stopped after " + std::to_string(kMaxFailedPolls) + " polls in a row without an answer" +
            (polls.testerGone
                 ? ": " + SessionResultText(link::kTesterMissing, bus.link.ports, session.link.port, peer)
                 : "");
    }
    out.exit = polls.testerGone ? ExitTester : failed > 0 ? ExitDevice : ExitSuccess;
    return out;
}

// The changer or bill validator polled as often as asked: the coins lost on the link, the bills
// stacked and one left in escrow told.
Outcome pollChangerOrBill(DeviceSession& session, Device device, const Options& options, PollRun& polls,
                          BillEvents& bills, JsonObject& o) {
    mdb::Bus& bus = session.bus();
    const Peer peer = peerOf(device);
    // What the coins in answers lost on the link were worth, as far as their bytes tell.
    double lostCoins = 0;
    if (device == Device::Changer) {
        bus.link.lost.observer = [&bus, &lostCoins](std::span<const std::uint8_t> data) {
            for (const double coin : mdb::CoinsOfLostAnswer(data, bus.changer)) {
                lostCoins += coin;
            }
        };
    }
    polls = pollRepeatedly(bus, device, options.count, bills);
    bus.link.lost.observer = nullptr;
    Outcome out;
    out.headline = PeerName(peer) + " polled " + std::to_string(polls.codes.size()) + " times on " +
                   PortLabel(bus.link.ports, session.link.port);
    if (device == Device::Changer) {
        o.addFixed("LostCoinValue", lostCoins, 2);
        if (bus.link.lost.count > 0) {
            out.headline += "; " + std::to_string(bus.link.lost.count) +
                            " answers lost on the link after the Tester acknowledged them, with coins of " +
                            AmountText(lostCoins) + " in them";
        }
    }
    if (device == Device::Bill) {
        out.headline += ": " + std::to_string(bills.stacked()) + " bills stacked, escrow " + options.escrow;
        if (bus.bv.UncreditedBills > 0) {
            out.headline +=
                "; " + std::to_string(bus.bv.UncreditedBills) + " bills stacked of no known value";
        }
        if (const int waiting = bus.bv.escrow.bill; waiting >= 0) {
            out.headline += "; bill type " + std::to_string(waiting) + " still waits in escrow";
            out.exit = ExitDevice;
        }
    }
    if (polls.stopped) {
        out.headline +=
            ", stopped after " + std::to_string(kMaxFailedPolls) + " polls in a row without an answer: " +
            (polls.testerGone
                 ? SessionResultText(link::kTesterMissing, bus.link.ports, session.link.port, peer)
                 : DeviceResultText(polls.codes.back(), peer));
        out.exit = polls.testerGone ? ExitTester : ExitDevice;
    }
    return out;
}

// DISPENSE of the coins from the tube of a coin type the changer has a tube for.
Outcome dispense(mdb::Bus& bus, const Options& options, int tube, const std::string& port, Peer peer) {
    Outcome out;
    out.result = mdb::ChangerDispense(bus, options.coins, options.tube, tube);
    out.headline = out.result == 0
                       ? "DISPENSE " + std::to_string(options.coins) + " of coin type " +
                             std::to_string(options.tube) + " accepted by the changer on " + port
                       : "DISPENSE failed: " + DeviceResultText(out.result, peer) +
                             // Only a refusal is certain; a lost answer may hide a payout.
                             (out.result == 1 ? "; nothing was paid"
                                              : "; whether coins were paid is not known (see tubes)");
    out.exit = out.result == 0 ? ExitSuccess : ExitDevice;
    return out;
}

int run(const CliContext& context, Device device, Action action, const Options& options) {
    DeviceSession session(context, options.port,
                          [device](mdb::Bus& bus, int reserved) { return startFor(device, bus, reserved); });
    if (!session.error.empty()) {
        return session.reportError();
    }
    mdb::Bus& bus = session.bus();
    const Peer peer = peerOf(device);
    mdb::CashlessReader reader{bus};
    int result = session.open;
    ExitCode exit = SessionExitCode(result);
    if (result == 0 && device == Device::Cashless) {
        result = reader.CashlessStartup();
        exit = result == 0 ? ExitSuccess : ExitDevice;
    }
    JsonObject o;
    o.add("Port", session.link.port);
    if (result != 0) {
        // Nothing more is sent to a device whose start-up failed.
        o.add("Result", result);
        std::string headline = PeerName(peerOf(device)) + " start-up failed: " +
                               SessionResultText(result, bus.link.ports, session.link.port, peer);
        if (action == Action::Dispense) {
            headline += "; nothing was paid";
        }
        return Report(context, o, headline, exit);
    }
    const std::string port = PortLabel(bus.link.ports, session.link.port);
    Outcome out{result, exit, PeerName(peerOf(device)) + " ready on " + port};
    PollRun polls;
    BillEvents bills{options.escrow == "accept"};
    bus.bv.escrow.choice = options.escrow == "accept" ? 1 : 0;
    std::vector<int> readerItems;
    if (action == Action::Poll && device == Device::Cashless) {
        out = pollCashless(session, reader, options.count, polls, readerItems);
    } else if (action == Action::Poll) {
        out = pollChangerOrBill(session, device, options, polls, bills, o);
    } else if (action == Action::Tubes) {
        out.result = mdb::ChangerTubeStatus(bus, true);
        out.headline = "TUBE STATUS on " + port + ": " + DeviceResultText(out.result, peer);
        out.exit = out.result == 0 ? ExitSuccess : ExitDevice;
    } else if (action == Action::Dispense) {
        const int tube = mdb::TubeIndexOf(bus.changer, options.tube);
        if (tube < 0) {
            o.add("Result", -1);
            return Report(context, o,
                          "coin type " + std::to_string(options.tube) +
                              " has no tube in this changer: nothing was paid",
                          ExitData);
        }
        out = dispense(bus, options, tube, port, peer);
    }
    o.add("Result", out.result);
    if (!polls.codes.empty()) {
        o.addRaw("PollCodes", JsonList(polls.codes, polls.codes.size()));
    }
    if (device == Device::Cashless && action == Action::Poll) {
        o.addRaw("PollItems", JsonList(readerItems, readerItems.size()));
    }
    if (device == Device::Bill && action == Action::Poll) {
        o.add("Escrow", options.escrow)
            .addRaw("Bills", bills.json())
            .add("BillsStacked", bills.stacked())
            .add("StackedValue", bills.stackedValue());
    }
    addState(o, device, bus, reader);
    if (out.exit != ExitSuccess && !context.json) {
        std::cout << o.text();
    }
    return Report(context, o, out.headline, out.exit);
}

void add(CLI::App& parent, CliContext& context, Device device, Action action, const std::string& name,
         const std::string& help) {
    auto options = std::make_shared<Options>();
    CLI::App* cmd = parent.add_subcommand(name, help)->fallthrough();
    cmd->add_option("--port", options->port,
                    "COM1..COM9, USB1 or a device path (default: the settings' port)");
    if (action == Action::Poll) {
        cmd->add_option("--count", options->count,
                        device == Device::Cashless ? "Number of polls, 200 ms apart" : "Number of polls")
            ->check(CLI::Range(1, 100000));
    }
    if (action == Action::Poll && device == Device::Bill) {
        cmd->add_option("--escrow", options->escrow,
                        "A bill in escrow is stacked (accept, the default) or returned")
            ->check(CLI::IsMember({"accept", "return"}));
    }
    if (action == Action::Dispense) {
        cmd->add_option("type", options->tube, "Coin type 0..15")->required()->check(CLI::Range(0, 15));
        cmd->add_option("count", options->coins, "Coins 1..15")->required()->check(CLI::Range(1, 15));
    }
    cmd->callback([&context, device, action, options] {
        if (const int rc = run(context, device, action, *options); rc != ExitSuccess) {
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
    AddCashlessVend(*cashless, context);
    CLI::App* k7 = app.add_subcommand("k7", "K7 validator")->fallthrough();
    k7->require_subcommand(1);
    add(*k7, context, Device::K7, Action::Startup, "startup", "Session start and K7 start-up");
    AddK7Commands(*k7, context);
}

} // namespace tolvan::cli
