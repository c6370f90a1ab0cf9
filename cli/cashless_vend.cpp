#include "cli/cashless_vend.h"

#include "cli/command_output.h"
#include "cli/device_session.h"
#include "cli/device_state_json.h"
#include "cli/result_text.h"
#include "mdb/cashless_poll_items.h"
#include "mdb/cashless_reader.h"
#include "mdb/sessions.h"
#include "platform/json_writer.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>

namespace tolvan::cli {

using platform::Cents;
using platform::JsonObject;
using platform::JsonString;
namespace {

constexpr platform::Milliseconds kPollPause{200};
// Beyond the reader's own maximum response time, for the Tester and the bus.
constexpr platform::Milliseconds kAnswerMargin{3000};

enum ReaderState { Inactive = 1, Enabled = 3, SessionIdle = 4, Vend = 5 };

const char* StateText(int state) {
    switch (state) {
    case 1:
        return "Inactive";
    case 2:
        return "Disabled";
    case 3:
        return "Enabled";
    case 4:
        return "Session Idle";
    case 5:
        return "Vend";
    default:
        return "Unknown";
    }
}

const char* ItemText(int code) {
    switch (code) {
    case 0x00:
        return "Just reset";
    case 0x01:
        return "Reader Config Info";
    case 0x02:
        return "Display Request";
    case 0x03:
        return "Begin Session";
    case 0x04:
        return "Session Cancel Request";
    case 0x05:
        return "Vend Approved";
    case 0x06:
        return "Vend Denied";
    case 0x07:
        return "End Session";
    case 0x08:
        return "Cancelled";
    case 0x11:
        return "Time/Date Request";
    case 0xFF:
        return "Diagnostic Response";
    default:
        return "unknown";
    }
}

std::string JsonTexts(const std::vector<std::string>& texts) {
    std::string json = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        json += (i == 0 ? "" : ", ") + JsonString(texts[i]);
    }
    return json + "]";
}

// An amount as written: its digits without the point and how many of them follow it, so it is
// checked against the reader's units exactly. Trailing zeros behind the point are left out.
struct TypedAmount {
    unsigned long long digits = 0;
    int decimals = 0;
    [[nodiscard]] double value() const { return static_cast<double>(digits) / std::pow(10.0, decimals); }
};

// A positive decimal number such as 1.50 or 2; nullopt for anything else (signs, exponents, inf,
// nan, zero, more than 12 significant digits).
std::optional<TypedAmount> ParseAmount(const std::string& text) {
    constexpr std::size_t kMostDigits = 12;
    const std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string{} : text.substr(point + 1);
    const auto decimal = [](const std::string& d) {
        return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if ((whole.empty() && fraction.empty()) || !decimal(whole) || !decimal(fraction)) {
        return std::nullopt;
    }
    whole.erase(0, whole.find_first_not_of('0'));
    fraction.erase(fraction.find_last_not_of('0') + 1);
    const std::string all = whole + fraction;
    if (all.empty() || all.size() > kMostDigits) {
        return std::nullopt;
    }
    return TypedAmount{std::stoull(all), static_cast<int>(fraction.size())};
}

// The amount in the reader's units, or nullopt when it is no whole number of them.
std::optional<long long> ReaderUnits(const TypedAmount& a, int scale, int decimalPlaces) {
    if (scale <= 0 || a.decimals > decimalPlaces) {
        return std::nullopt;
    }
    long long smallest = static_cast<long long>(a.digits);
    for (int i = a.decimals; i < decimalPlaces; ++i) {
        if (smallest > mdb::kCashlessMostUnits * 255) {
            return mdb::kCashlessMostUnits +
                   1; // far more than a vend carries; the exact value does not matter
        }
        smallest *= 10;
    }
    if (smallest % scale != 0) {
        return std::nullopt;
    }
    return smallest / scale;
}

// The amount with the reader's decimal places, e.g. 1.50.
std::string UnitsText(long long units, int scale, int decimalPlaces) {
    std::string digits = std::to_string(units * scale);
    if (decimalPlaces <= 0) {
        return digits;
    }
    const auto d = static_cast<std::size_t>(decimalPlaces);
    if (digits.size() <= d) {
        digits.insert(0, d + 1 - digits.size(), '0');
    }
    return digits.insert(digits.size() - d, ".");
}

struct Options {
    std::string port;
    std::string amount;
    int waitSeconds = 30;
};

// One vend as the vending machine runs it, with what the reader went through.
class VendRun {
public:
    VendRun(mdb::Bus& bus, mdb::CashlessReader& reader) : bus_(bus), reader_(reader) {}

    void enter(int state) {
        reader_.readerState = state;
        if (states.empty() || states.back() != StateText(state)) {
            states.emplace_back(StateText(state));
        }
    }

    // Polls every 200 ms until an item with one of the codes, a JUST RESET or a session cancel
    // request arrives, or the time is up.
    std::optional<mdb::CashlessPollItem> await(std::initializer_list<int> codes,
                                               platform::Milliseconds limit) {
        const auto deadline = bus_.clock().now() + limit;
        for (;;) {
            const int r = reader_.CashlessPoll();
            if (r >= 2 && r < mdb::kCashlessOtherByte) {
                for (const auto& item : mdb::CashlessPollItems(reader_)) {
                    events.emplace_back(ItemText(item.code));
                    if (item.code == 0x00 || item.code == 0x04 ||
                        std::find(codes.begin(), codes.end(), item.code) != codes.end()) {
                        return item;
                    }
                }
            }
            if (bus_.clock().now() >= deadline) {
                return std::nullopt;
            }
            bus_.clock().sleep(kPollPause);
        }
    }

    // SESSION COMPLETE, then END SESSION with it or at a later POLL.
    int complete() {
        const int r = reader_.CashlessSessionComplete();
        if (r == 2) {
            events.emplace_back(ItemText(0x07));
        } else if (r == 0 && !await({0x07}, answerTime())) {
            return mdb::kCashlessNoAnswer;
        } else if (r != 0) {
            return r;
        }
        reader_.sessionFunds = 0.0;
        enter(Enabled);
        return 0;
    }

    [[nodiscard]] platform::Milliseconds answerTime() const {
        return platform::Milliseconds{reader_.maxResponseTime * 1000} + kAnswerMargin;
    }

    std::vector<std::string> states;
    std::vector<std::string> events;

private:
    mdb::Bus& bus_;
    mdb::CashlessReader& reader_;
};

// The vend's JSON object, finished with the reader's states and events when the vend ends.
class VendReport {
public:
    VendReport(const CliContext& context, const VendRun& vend, const mdb::CashlessReader& reader)
        : context_(context), vend_(vend), reader_(reader) {}

    int operator()(const std::string& headline, int result, const char* outcome, ExitCode exit) {
        fields.add("Result", result)
            .add("Vend", outcome)
            .addRaw("States", JsonTexts(vend_.states))
            .addRaw("Events", JsonTexts(vend_.events));
        AddCashlessState(fields, reader_);
        if (exit != ExitSuccess && !context_.json) {
            std::cout << fields.text();
        }
        return Report(context_, fields, headline, exit);
    }

    JsonObject fields;

private:
    const CliContext& context_;
    const VendRun& vend_;
    const mdb::CashlessReader& reader_;
};

// Starts the reader up; the reported exit code when it cannot take an amount.
std::optional<int> startUpFailure(DeviceSession& session, mdb::CashlessReader& reader, VendReport& report,
                                  const std::string& port) {
    int result = session.open;
    if (result == 0) {
        result = reader.CashlessStartup();
    }
    // The start-up stops at the price range already when the reader's configuration has no scale.
    if (session.open == 0 && reader.readerState >= 2 && reader.scaleFactor <= 0) {
        return report("the cashless reader on " + port +
                          " reports a scale factor of 0: no amount can be sent; nothing was sent",
                      result == 0 ? mdb::kCashlessOther : result, "not sent", ExitDevice);
    }
    if (result != 0) {
        const ExitCode exit = session.open != 0 ? SessionExitCode(result) : ExitDevice;
        return report(
            "cashless reader start-up failed: " +
                SessionResultText(result, session.bus().link.ports, session.link.port, Peer::CashlessReader),
            result, "not sent", exit);
    }
    return std::nullopt;
}

// What came of a vend request: the outcome, the headline and the result code.
struct VendAnswer {
    const char* outcome = "denied";
    std::string headline;
    int result = 0;
};

// Settles the reader's answer to the vend request: VEND SUCCESS after an approval, VEND CANCEL
// when it neither approved nor denied.
VendAnswer settleVend(mdb::CashlessReader& reader, const std::optional<mdb::CashlessPollItem>& answer,
                      const std::string& price, const std::string& port, double fundsAtStart) {
    const int code = answer ? answer->code : -1;
    VendAnswer a;
    if (code == 0x05) {
        a.outcome = "approved";
        reader.sessionFunds -= mdb::CashlessItemAmount(reader, *answer);
        a.result = reader.CashlessVendSuccess();
        a.headline = "card vend of " + price + " approved on " + port + ": funds " +
                     AmountText(fundsAtStart) + ", " + AmountText(reader.sessionFunds) + " left";
        if (a.result != 0) {
            a.headline += ", but VEND SUCCESS failed: " + DeviceResultText(a.result, Peer::CashlessReader);
        }
    } else if (code == 0x06) {
        a.headline = "the cashless reader on " + port + " denied the vend of " + price + " (funds " +
                     AmountText(fundsAtStart) + ")";
    } else if (code == 0x04) {
        a.outcome = "cancelled";
        a.headline =
            "the card was taken out of the cashless reader on " + port + " before the vend was answered";
    } else if (code == 0x00) {
        a.outcome = "lost";
        a.headline = "the cashless reader on " + port + " reset itself during the vend";
    } else {
        a.outcome = "cancelled";
        a.result = mdb::kCashlessNoAnswer;
        (void)reader.CashlessVendCancel();
        a.headline = "the cashless reader on " + port + " neither approved nor denied the vend of " + price +
                     "; the vend was cancelled";
    }
    return a;
}

int run(const CliContext& context, const Options& options) {
    const auto amount = ParseAmount(options.amount);
    if (!amount) {
        std::cerr << "tolvan-cli: the amount must be a positive number of currency units such as 1.50, not '"
                  << options.amount << "'\n";
        return ExitUsage;
    }
    DeviceSession session(context, options.port, mdb::OpenMdbSession);
    if (!session.error.empty()) {
        return session.reportError();
    }
    mdb::Bus& bus = session.bus();
    mdb::CashlessReader reader{bus};
    VendRun vend{bus, reader};
    VendReport report{context, vend, reader};
    report.fields.add("Port", session.link.port).add("Amount", Cents(amount->value()));
    const std::string port = PortLabel(bus.link.ports, session.link.port);
    if (const auto failed = startUpFailure(session, reader, report, port)) {
        return *failed;
    }
    vend.enter(Enabled);
    // The reader counts in units of its scale factor; an amount between two of them has no price.
    const auto exact = ReaderUnits(*amount, reader.scaleFactor, reader.decimalPlaces);
    if (!exact) {
        std::cerr << "tolvan-cli: " << options.amount << " is no whole number of the reader's units ("
                  << UnitsText(1, reader.scaleFactor, reader.decimalPlaces) << "); nothing was sent\n";
        return ExitUsage;
    }
    const long long units = *exact;
    report.fields.add("AmountUnits", units);
    if (units > mdb::kCashlessMostUnits) {
        return report(options.amount + " is more units of the reader than a vend can carry (65535); nothing "
                                       "was sent",
                      -1, "not sent", ExitData);
    }
    const std::string price = UnitsText(units, reader.scaleFactor, reader.decimalPlaces);
    const double priceValue =
        static_cast<double>(units * reader.scaleFactor) / std::pow(10.0, reader.decimalPlaces);
    const auto begin = vend.await({0x03}, platform::Milliseconds{options.waitSeconds * 1000});
    if (!begin || begin->code != 0x03) {
        return report("no card session began on " + port + " within " + std::to_string(options.waitSeconds) +
                          " s; nothing was sent",
                      mdb::kCashlessNoAnswer, "not sent", ExitDevice);
    }
    reader.sessionFunds = mdb::CashlessItemAmount(reader, *begin);
    const double fundsAtStart = reader.sessionFunds;
    report.fields.add("SessionFunds", Cents(fundsAtStart));
    vend.enter(SessionIdle);
    if (const int result = reader.CashlessVendRequest(priceValue, 1); result != 0) {
        (void)vend.complete();
        return report("VEND REQUEST failed: " + DeviceResultText(result, Peer::CashlessReader), result,
                      "failed", ExitDevice);
    }
    vend.enter(Vend);
    const auto answer = vend.await({0x05, 0x06}, vend.answerTime());
    VendAnswer settled = settleVend(reader, answer, price, port, fundsAtStart);
    report.fields.add("FundsAfterVend", Cents(reader.sessionFunds));
    // A reset reader has no session left to complete.
    const bool reset = answer && answer->code == 0x00;
    const int completed = reset ? 0 : vend.complete();
    report.fields.add("SessionCompleteResult", completed);
    if (completed != 0) {
        settled.headline += "; SESSION COMPLETE failed: " + DeviceResultText(completed, Peer::CashlessReader);
    }
    const bool done = answer && answer->code == 0x05 && settled.result == 0 && completed == 0;
    return report(settled.headline, settled.result, settled.outcome, done ? ExitSuccess : ExitDevice);
}

} // namespace

void AddCashlessVend(CLI::App& cashless, CliContext& context) {
    auto options = std::make_shared<Options>();
    CLI::App* cmd = cashless.add_subcommand(
        "vend", "Initialisation, then one card vend: wait for a session, VEND REQUEST, VEND SUCCESS, "
                "SESSION COMPLETE");
    cmd->fallthrough();
    cmd->add_option("--port", options->port,
                    "COM1..COM9, USB1 or a device path (default: the settings' port)");
    cmd->add_option("amount", options->amount, "The price in currency units, e.g. 1.50")->required();
    cmd->add_option("--wait", options->waitSeconds, "Seconds to wait for a card session (default 30)")
        ->check(CLI::Range(1, 3600));
    cmd->callback([&context, options] {
        if (const int rc = run(context, *options); rc != ExitSuccess) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace tolvan::cli
