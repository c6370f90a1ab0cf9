#include "cli/cctalk_commands.h"

#include "cctalk/answer_description.h"
#include "cctalk/answer_texts.h"
#include "cctalk/buffered_events.h"
#include "cctalk/cctalk_message.h"
#include "cctalk/cctalk_session.h"
#include "cctalk/cctalk_transfer.h"
#include "cctalk/header_catalogue.h"
#include "cctalk/header_request.h"
#include "cli/command_output.h"
#include "cli/device_session.h"
#include "cli/result_text.h"
#include "link/tester_frames.h"
#include "platform/hex_text.h"

#include <charconv>
#include <iostream>
#include <memory>
#include <optional>

namespace tolvan::cli {

using platform::JsonObject;
namespace {

// As for the MDB devices: a validator silent this many polls in a row is given up.
constexpr int kMaxFailedPolls = 10;
constexpr platform::Milliseconds kPollInterval{200};
// The most data bytes one Tester frame (length, 8D, the whole message) carries.
constexpr std::size_t kMostDataBytes = link::TesterFrame::kMaxBytes - 2 - cctalk::kFrameBytes;

struct Options {
    std::string port;
    int count = 1;
    std::vector<std::string> message; // HEADER DATA...
};

// A byte given as decimal (229) or hexadecimal with 0x (0xE5).
std::optional<std::uint8_t> ByteOf(const std::string& word) {
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const char* first = word.data() + (hex ? 2 : 0);
    const char* last = word.data() + word.size();
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
    if (ec != std::errc{} || end != last || first == last || value > 255) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

struct PollTally {
    std::string credits = "[";
    std::string errors = "[";
    std::string lines;
    int accepted = 0;
    int errorEvents = 0;
    int lost = 0;
    int damaged = 0;
};

void book(const cctalk::BufferedEvents& events, PollTally& t) {
    t.lost += events.lostEvents();
    if (events.lost()) {
        return; // the buffer no longer holds what the counter says: nothing of it is booked twice
    }
    for (const auto& e : events.events) {
        if (e.credit()) {
            t.credits += std::string(t.accepted++ == 0 ? "" : ", ") +
                         JsonObject{}.add("coin", e.resultA).add("path", e.resultB).str();
            t.lines +=
                "\n  coin " + std::to_string(e.resultA) + " to sorter path " + std::to_string(e.resultB);
        } else {
            const std::string text(cctalk::ErrorCodeText(e.resultB));
            t.errors += std::string(t.errorEvents++ == 0 ? "" : ", ") +
                        JsonObject{}.add("code", e.resultB).add("text", text).str();
            t.lines += "\n  error " + std::to_string(e.resultB) + ": " + text;
        }
    }
}

ExitCode poll(mdb::Bus& bus, const cctalk::EchoState& echo, const Options& options, JsonObject& o,
              std::string& headline) {
    // What the buffer holds before the coins are enabled was booked before this session.
    cctalk::EventCounter counter;
    if (const auto baseline = cctalk::SendHeader(bus, echo, 229); baseline.ok()) {
        static_cast<void>(cctalk::DecodeBufferedEvents(baseline.data, counter));
    }
    // Coins are accepted only with master inhibit off and the coins enabled.
    cctalk::HeaderReply enable = cctalk::SendHeader(bus, echo, 228, {0x01});
    const char* what = "master inhibit off (228)";
    if (enable.ok()) {
        enable = cctalk::SendHeader(bus, echo, 231, {0xFF, 0xFF});
        what = "the coins enabled (231)";
    }
    if (!enable.ok()) {
        o.add("Result", enable.result);
        headline += std::string(": the validator did not acknowledge ") + what + "; no coin can be accepted";
        return ExitDevice;
    }
    PollTally t;
    int polls = 0;
    int answered = 0;
    int failedInARow = 0;
    for (; polls < options.count && failedInARow < kMaxFailedPolls; ++polls) {
        if (polls > 0) {
            bus.clock().sleep(kPollInterval);
        }
        const auto reply = cctalk::SendHeader(bus, echo, 229);
        if (reply.result == cctalk::kDamagedAnswer) {
            ++t.damaged;
        }
        failedInARow = reply.result == cctalk::kNoAnswer ? failedInARow + 1 : 0;
        answered += reply.result == cctalk::kNoAnswer ? 0 : 1;
        if (reply.ok()) {
            book(cctalk::DecodeBufferedEvents(reply.data, counter), t);
        }
    }
    o.add("Polls", polls)
        .addRaw("Credits", t.credits + "]")
        .addRaw("Errors", t.errors + "]")
        .add("LostEvents", t.lost)
        .add("DamagedAnswers", t.damaged)
        .add("EventCounter", counter.remembered);
    headline += ": polled " + std::to_string(polls) + " times, " + std::to_string(t.accepted) +
                " coins accepted, " + std::to_string(t.errorEvents) + " error events";
    if (t.lost > 0) {
        headline += ", " + std::to_string(t.lost) + " events lost";
    }
    headline += t.lines;
    if (failedInARow == kMaxFailedPolls) {
        headline +=
            "\nstopped after " + std::to_string(kMaxFailedPolls) + " polls in a row without an answer";
        return ExitDevice;
    }
    if (answered == 0) {
        headline += "\nthe validator answered none of the polls";
        return ExitDevice;
    }
    return ExitSuccess;
}

ExitCode send(mdb::Bus& bus, const cctalk::EchoState& echo, const std::vector<std::uint8_t>& message,
              JsonObject& o, std::string& headline) {
    const std::uint8_t header = message.front();
    const std::vector<std::uint8_t> data(message.begin() + 1, message.end());
    const auto reply = cctalk::SendAnyHeader(bus, echo, header, data);
    const cctalk::HeaderEntry* entry = cctalk::FindHeader(header);
    o.add("Header", header).add("Name", entry != nullptr ? std::string(entry->name()) : "");
    o.add("Result", reply.result);
    headline += ": header " + std::to_string(header);
    if (entry != nullptr) {
        headline += " (" + std::string(entry->name()) + ")";
    }
    if (reply.failed()) {
        headline += reply.result == cctalk::kDamagedAnswer ? ": the answer's checksum is wrong"
                                                           : ": the validator does not answer";
        return ExitDevice;
    }
    if (!reply.ok()) {
        headline += ": the answer's length does not agree with its byte count";
        return ExitDevice;
    }
    const std::string text = cctalk::DescribeAnswer(header, reply.data);
    o.add("Data", platform::HexText(reply.data, " ")).add("Text", text);
    if (entry != nullptr && !entry->accepts(static_cast<int>(reply.data.size()))) {
        o.add("UnexpectedLength", static_cast<int>(reply.data.size()));
    }
    headline += ": " + text;
    return ExitSuccess;
}

enum class Action { Poll, Send };

int run(const CliContext& context, Action action, const Options& options) {
    std::vector<std::uint8_t> message;
    for (const auto& word : options.message) {
        const auto b = ByteOf(word);
        if (!b) {
            std::cerr << "tolvan-cli: '" << word << "' is not a byte (0..255, or 0x00..0xFF)\n";
            return ExitUsage;
        }
        message.push_back(*b);
    }
    if (action == Action::Send && message.size() > kMostDataBytes + 1) {
        std::cerr << "tolvan-cli: a ccTalk message through the Tester carries at most " << kMostDataBytes
                  << " data bytes, not " << message.size() - 1 << ": nothing was sent\n";
        return ExitUsage;
    }
    auto echo = std::make_shared<cctalk::EchoState>();
    DeviceSession session(context, options.port, [echo](mdb::Bus& bus, int) {
        return cctalk::OpenCcTalkSession(bus, bus.settings.Comport, *echo);
    });
    if (!session.error.empty()) {
        return session.reportError();
    }
    mdb::Bus& bus = session.bus();
    JsonObject o;
    o.add("Port", session.link.port);
    if (session.open != 0) {
        return session.reportFailedStart(context, o, "ccTalk session", Peer::Mdb);
    }
    o.add("EchoLength", echo->detectedEchoLength).add("FixedEchoLength", echo->fixedEchoLength);
    std::string headline = "ccTalk validator on " + PortLabel(bus.link.ports, session.link.port);
    const ExitCode exit = action == Action::Poll ? poll(bus, *echo, options, o, headline)
                                                 : send(bus, *echo, message, o, headline);
    return Report(context, o, headline, exit);
}

void add(CLI::App& parent, CliContext& context, Action action, const std::string& name,
         const std::string& help) {
    auto options = std::make_shared<Options>();
    CLI::App* cmd = parent.add_subcommand(name, help)->fallthrough();
    cmd->add_option("--port", options->port,
                    "COM1..COM9, USB1 or a device path (default: the settings' port)");
    if (action == Action::Poll) {
        cmd->add_option("--count", options->count, "Number of polls, 200 ms apart")
            ->check(CLI::Range(1, 100000));
    } else {
        cmd->add_option("message", options->message,
                        "HEADER and its DATA bytes, decimal or 0x hexadecimal (e.g. 231 255 255)")
            ->required();
    }
    cmd->callback([&context, action, options] {
        if (const int rc = run(context, action, *options); rc != ExitSuccess) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace

void AddCcTalkCommands(CLI::App& app, CliContext& context) {
    CLI::App* cctalk = app.add_subcommand("cctalk", "ccTalk coin validator")->fallthrough();
    cctalk->require_subcommand(1);
    add(*cctalk, context, Action::Poll, "poll",
        "Session with echo detection, coins enabled, then header 229 N times: credits and error events");
    add(*cctalk, context, Action::Send, "send", "One message to the validator, the answer decoded");
}

} // namespace tolvan::cli
