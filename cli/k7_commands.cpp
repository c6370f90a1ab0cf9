#include "cli/k7_commands.h"

#include "cli/command_output.h"
#include "cli/device_session.h"
#include "cli/device_state_json.h"
#include "cli/result_text.h"
#include "mdb/changer_commands.h"
#include "mdb/k7_commands.h"
#include "mdb/k7_expansion.h"
#include "mdb/mdb_exchange.h"
#include "mdb/sessions.h"
#include "platform/hex_text.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

namespace tolvan::cli {

using platform::JsonObject;
namespace {

enum class Action { Poll, Defaults, BlockSwitch };

// As for the changer: a validator silent this many polls in a row is given up.
constexpr int kMaxFailedPolls = 10;
// The validator changes its coin block within the 14 half-second steps the block dialog waits.
constexpr int kChangeoverChecks = 14;
constexpr platform::Milliseconds kChangeoverStep{500};

struct Options {
    std::string port;
    int count = 1;
    std::optional<std::string> write; // new default values, 9 bytes in hexadecimal
};

struct Coins {
    std::string list = "[";
    int accepted = 0;
    double credit = 0;
};

const char* SortingName(int flags) {
    if ((flags & 0x08) != 0) {
        return "L";
    }
    if ((flags & 0x04) != 0) {
        return "ML";
    }
    if ((flags & 0x02) != 0) {
        return "MR";
    }
    return (flags & 0x01) != 0 ? "R" : "cashbox";
}

// The accepted coins of one POLL answer (80 + type), each with the sorting byte (60..7F) after it.
void countCoins(const mdb::Bus& bus, int code, Coins& coins) {
    const auto& d = bus.k7.K7PollData;
    const auto end = static_cast<std::size_t>(std::min<int>(code, static_cast<int>(d.size())));
    for (std::size_t i = 1; i < end; ++i) {
        const int b = d[i];
        if (b < 0x80 || (b & 0x70) != 0) {
            continue;
        }
        const int type = b & 0x0F;
        const double value = mdb::ScaledValue(bus.k7.K7CoinCredit[static_cast<std::size_t>(type)],
                                              bus.changer.ChangerScaling, bus.changer.ChangerDecimals);
        const bool sorted = i + 1 < end && d[i + 1] >= 0x60 && d[i + 1] < 0x80;
        coins.list += std::string(coins.accepted++ == 0 ? "" : ", ") +
                      JsonObject{}
                          .add("type", type)
                          .add("value", value)
                          .add("sorting", sorted ? SortingName(d[i + 1] & 0x0F) : "")
                          .str();
        coins.credit += value;
    }
}

std::string DefaultsHex(const mdb::K7State& k7) {
    std::array<std::uint8_t, 9> bytes{static_cast<std::uint8_t>(k7.K7SetupByte)};
    for (std::size_t i = 0; i < k7.K7SetupBlock.size(); ++i) {
        bytes[i + 1] = static_cast<std::uint8_t>(k7.K7SetupBlock[i]);
    }
    return mdb::HexText(bytes);
}

ExitCode poll(mdb::Bus& bus, const Options& options, JsonObject& o, std::string& headline) {
    std::vector<int> codes;
    Coins coins;
    int failedInARow = 0;
    for (int i = 0; i < options.count && failedInARow < kMaxFailedPolls; ++i) {
        const int code = mdb::K7Poll(bus);
        codes.push_back(code);
        failedInARow = code == mdb::kChangerPollNoAnswer ? failedInARow + 1 : 0;
        if (code > 1 && code < mdb::kChangerPollNoAnswer) {
            countCoins(bus, code, coins);
        }
    }
    o.addRaw("PollCodes", JsonList(codes, codes.size()))
        .addRaw("Coins", coins.list + "]")
        .add("VmcCredit", coins.credit);
    headline += ": polled " + std::to_string(codes.size()) + " times, " + std::to_string(coins.accepted) +
                " coins accepted";
    if (failedInARow == kMaxFailedPolls) {
        headline +=
            ", stopped after " + std::to_string(kMaxFailedPolls) +
            " polls in a row without an answer: " + DeviceResultText(mdb::kChangerPollNoAnswer, Peer::K7);
        return ExitDevice;
    }
    return ExitSuccess;
}

ExitCode defaults(mdb::Bus& bus, const std::array<std::uint8_t, 9>* write, JsonObject& o,
                  std::string& headline) {
    if (write != nullptr) {
        o.add("Written", mdb::HexText(*write));
        bus.k7.K7SettingsText = mdb::K7SettingsTextOf(*write);
        if (const int r = mdb::K7WriteSettings(bus); r != 0) {
            o.add("Result", r);
            headline += ": writing the default values failed: " + DeviceResultText(r, Peer::K7);
            return ExitDevice;
        }
    }
    const int r = mdb::K7ReadDefaults(bus);
    o.add("Result", r);
    if (r != 0) {
        headline += ": reading the default values (7F 01) failed: " + DeviceResultText(r, Peer::K7);
        return ExitDevice;
    }
    const std::string now = DefaultsHex(bus.k7);
    o.add("Defaults", now).add("K7SetupByte", bus.k7.K7SetupByte);
    o.addRaw("K7SetupBlock", JsonList(bus.k7.K7SetupBlock, bus.k7.K7SetupBlock.size()));
    if (write != nullptr && now != mdb::HexText(*write)) {
        headline += ": the default values read back (" + now + ") differ from those written";
        return ExitDevice;
    }
    headline += (write != nullptr ? ": default values written and read back " : ": default values ") + now;
    return ExitSuccess;
}

ExitCode switchBlock(mdb::Bus& bus, JsonObject& o, std::string& headline) {
    const int features = bus.k7.K7Features;
    if ((features & 0x04) == 0) {
        headline += ": this validator has only one coin block; nothing was sent";
        return ExitDevice;
    }
    const int from = features & 0x01;
    const int to = 1 - from;
    o.add("BlockBefore", from);
    if (const int r = mdb::K7SwitchBlock(bus, to); r != 0) {
        o.add("Result", r);
        headline +=
            ": the switch to coin block " + std::to_string(to) + " failed: " + DeviceResultText(r, Peer::K7);
        return ExitDevice;
    }
    bool changed = false;
    for (int i = 0; i < kChangeoverChecks && !changed; ++i) {
        bus.clock().sleep(kChangeoverStep);
        changed = mdb::K7ExpansionId(bus) == 0 && (bus.k7.K7Features & 0x01) == to;
    }
    // The coin values of the block now in use.
    const int r = changed ? mdb::K7Setup(bus) : 0;
    o.add("Result", r).add("Block", bus.k7.K7Features & 0x01);
    if (!changed) {
        headline += ": the validator still reports coin block " + std::to_string(from) + " after " +
                    std::to_string(kChangeoverChecks * kChangeoverStep.count() / 1000) + " s";
        return ExitDevice;
    }
    headline += ": coin block " + std::to_string(from) + " -> " + std::to_string(to);
    return r == 0 ? ExitSuccess : ExitDevice;
}

int run(const CliContext& context, Action action, const Options& options) {
    std::array<std::uint8_t, 9> write{};
    if (options.write) {
        const auto bytes = platform::ParseHex(*options.write);
        if (!bytes || bytes->size() != write.size()) {
            std::cerr << "tolvan-cli: --write takes the 9 bytes of the default values in hexadecimal "
                         "(cash-box shaft number, then 8 sorting-path bytes), not '"
                      << *options.write << "'\n";
            return ExitUsage;
        }
        std::copy(bytes->begin(), bytes->end(), write.begin());
    }
    DeviceSession session(context, options.port,
                          [](mdb::Bus& bus, int reserved) { return mdb::OpenK7Session(bus, reserved); });
    if (!session.error.empty()) {
        return session.reportError();
    }
    mdb::Bus& bus = session.bus();
    JsonObject o;
    o.add("Port", session.link.port);
    if (session.open != 0) {
        return session.reportFailedStart(context, o, "K7 validator start-up", Peer::K7);
    }
    std::string headline = "K7 validator on " + PortLabel(bus.link.ports, session.link.port);
    ExitCode exit = ExitSuccess;
    switch (action) {
    case Action::Poll:
        exit = poll(bus, options, o, headline);
        break;
    case Action::Defaults:
        exit = defaults(bus, options.write ? &write : nullptr, o, headline);
        break;
    case Action::BlockSwitch:
        exit = switchBlock(bus, o, headline);
        break;
    }
    o.add("LostAnswers", bus.link.lost.count);
    AddK7State(o, bus.k7, bus.changer);
    return Report(context, o, headline, exit);
}

void add(CLI::App& parent, CliContext& context, Action action, const std::string& name,
         const std::string& help) {
    auto options = std::make_shared<Options>();
    CLI::App* cmd = parent.add_subcommand(name, help)->fallthrough();
    cmd->add_option("--port", options->port,
                    "COM1..COM9, USB1 or a device path (default: the settings' port)");
    if (action == Action::Poll) {
        cmd->add_option("--count", options->count, "Number of polls")->check(CLI::Range(1, 100000));
    }
    if (action == Action::Defaults) {
        cmd->add_option("--write", options->write,
                        "New default values, 9 bytes in hexadecimal: cash-box shaft number, then the "
                        "sorting paths (coin types 2k and 2k+1 in byte k, bits L ML MR R)");
    }
    cmd->callback([&context, action, options] {
        if (const int rc = run(context, action, *options); rc != ExitSuccess) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace

void AddK7Commands(CLI::App& k7, CliContext& context) {
    add(k7, context, Action::Poll, "poll", "Start-up, then POLL; lists the coins accepted");
    add(k7, context, Action::Defaults, "defaults",
        "Start-up, then read (7F 01) or write (7E) the default values");
    CLI::App* block = k7.add_subcommand("block", "The validator's two coin blocks")->fallthrough();
    block->require_subcommand(1);
    add(*block, context, Action::BlockSwitch, "switch",
        "Start-up, then switch to the other coin block (7F 02) and wait for the changeover");
}

} // namespace tolvan::cli
