#include "cli/mdb_commands.h"

#include "cli/link_session.h"
#include "cli/result_text.h"
#include "link/tester_checks.h"
#include "link/tester_frames.h"
#include "link/tester_transfer.h"
#include "mdb/mdb_transaction.h"
#include "mdb/sessions.h"
#include "platform/hex_text.h"
#include "platform/json_writer.h"

#include <array>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

namespace tolvan::cli {

using platform::JsonObject;
namespace {

struct SendOptions {
    std::string port;
    std::vector<std::string> hex;
};

// "0B", "3300" or "33 00" pieces to bytes; nullopt on anything else.
std::optional<std::vector<std::uint8_t>> parseHex(const std::vector<std::string>& pieces) {
    std::string digits;
    for (const std::string& piece : pieces) {
        digits += piece;
    }
    auto bytes = platform::ParseHex(digits);
    if (!bytes || bytes->empty()) {
        return std::nullopt;
    }
    return bytes;
}

int runSend(const CliContext& context, const SendOptions& options) {
    const auto message = parseHex(options.hex);
    if (!message || message->size() > mdb::kMdbMaxMessage) {
        std::cerr << "tolvan-cli: mdb send wants 1 to 38 bytes in hexadecimal, e.g. 0B or 33 00\n";
        return ExitUsage;
    }
    LinkSession session;
    std::string error;
    const int open = OpenLinkSession(context, options.port, session, error);
    if (!error.empty()) {
        std::cerr << "tolvan-cli: " << error << '\n';
        return ExitUsage;
    }
    int check = open;
    int result = 0;
    int attempts = 0;
    std::array<std::uint8_t, 75> answer{};
    if (open == 0) {
        // The session start of the MDB tools: check, session start, version, then pairs.
        link::TesterState& tester = session.bus.link.tester;
        tester.TesterReadMode = 0;
        check = link::TesterCheckAtSessionStart(session.bus.link);
        if (check == 0) {
            std::array<std::uint8_t, 1> dot{};
            link::TesterTransfer(session.bus.link, link::frames::SessionStart(), dot);
            link::TesterReadVersion(session.bus.link);
            tester.TesterReadMode = 1;
            result = mdb::MdbTransaction(session.bus.link, *message, answer, attempts);
            tester.TesterReadMode = 0;
            mdb::EndSession(session.bus);
        }
    }
    const std::span<const std::uint8_t> got{answer.data(), static_cast<std::size_t>(result)};
    JsonObject o;
    o.add("Port", session.port).add("PortOpen", open).add("TesterCheck", check);
    o.add("Message", platform::HexText(*message)).add("Result", result).add("AnswerBytes", result);
    o.add("HexAnswer", platform::HexText(got)).add("Attempts", attempts);
    const std::string failure =
        open != 0     ? SessionResultText(open, session.bus.link.ports, session.port, Peer::Mdb)
        : check != 0  ? SessionResultText(check, session.bus.link.ports, session.port, Peer::Mdb)
        : result == 0 ? "no valid answer after " + std::to_string(attempts) + " attempts"
                      : std::string{};
    const ExitCode exit = open != 0     ? SessionExitCode(open)
                          : check != 0  ? ExitTester
                          : result == 0 ? ExitDevice
                                        : ExitSuccess;
    if (context.json) {
        o.add("Exit", static_cast<int>(exit));
        if (!failure.empty()) {
            o.add("Error", failure);
        }
        std::cout << o.str() << '\n';
    } else if (!failure.empty()) {
        std::cerr << "tolvan-cli: " << failure << '\n';
    } else {
        std::cout << "Answer " << platform::HexText(got) << " (" << result
                  << (result == 1 ? " byte" : " bytes") << " with the check byte, " << attempts
                  << (attempts == 1 ? " attempt)\n" : " attempts)\n");
    }
    return exit;
}

} // namespace

void AddMdbCommands(CLI::App& app, CliContext& context) {
    CLI::App* mdbCommand = app.add_subcommand("mdb", "MDB through the Tester")->fallthrough();
    mdbCommand->require_subcommand(1);
    auto options = std::make_shared<SendOptions>();
    CLI::App* send =
        mdbCommand->add_subcommand("send", "One MDB transaction: address and data bytes in hexadecimal")
            ->fallthrough();
    send->add_option("--port", options->port,
                     "COM1..COM9, USB1 or a device path (default: the settings' port)");
    send->add_option("bytes", options->hex, "Address and data, e.g. 0B or 33 00")->required();
    send->callback([&context, options] {
        if (const int rc = runSend(context, *options); rc != 0) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace tolvan::cli
