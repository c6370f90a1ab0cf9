#include "cli/settings_table_commands.h"

#include "app/changer_model_dispatch.h"
#include "app/text_tables.h"
#include "cli/command_output.h"
#include "cli/device_session.h"
#include "cli/file_line_fault.h"
#include "cli/result_text.h"
#include "mdb/sessions.h"
#include "platform/file_io.h"
#include "platform/json_writer.h"
#include "service/settings/k5000_settings.h"
#include "service/settings/k5000_settings_file.h"
#include "service/settings/k5000_settings_send.h"
#include "service/settings/r2_settings.h"
#include "service/settings/settings_file.h"
#include "service/settings/settings_file_kinds.h"
#include "service/settings/settings_transfer.h"
#include "service/settings/v20_settings.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <optional>

namespace tolvan::cli {

using platform::JsonObject;
namespace {

struct Options {
    std::string port;
    std::string file;
    std::string other;
    bool yes = false;
};

const service::SettingsFamily& family() {
    return service::V20V30Settings();
}

// A settings file of any family is far shorter (the r2's is the longest, some 650 bytes).
constexpr std::size_t kSettingsFileBytes = 1024;

std::optional<std::string> readFile(const std::string& name) {
    return platform::ReadFilePrefix(name, kSettingsFileBytes);
}

// The file's text and its numbers; a file of no family gives a message on stderr and nullopt.
struct FileValues {
    std::string text;
    service::NamedSettings named;
};

std::optional<FileValues> familyFileOf(const std::string& name) {
    auto text = readFile(name);
    if (!text) {
        std::cerr << "tolvan-cli: " << name << " cannot be read\n";
        return std::nullopt;
    }
    service::NamedSettings named = service::ParseNamedSettings(*text);
    if (named.result == service::kSettingsFileForeign) {
        std::cerr << "tolvan-cli: " << name
                  << " is no V20/V30, K5000 or r2 settings file (its first line is not \""
                  << family().productWord << "\", \"[K5000]\" or \"[R2]\"): nothing changed\n";
        return std::nullopt;
    }
    return FileValues{std::move(*text), std::move(named)};
}

// A file of the expected family that is complete; else a message on stderr.
bool complete(const std::string& name, const FileValues& file, service::SettingsKind kind) {
    const service::NamedSettings& named = file.named;
    if (named.kind != kind) {
        std::cerr << "tolvan-cli: " << name << " is no " << service::KindName(kind)
                  << " settings file (it is a " << service::KindName(named.kind)
                  << " file): nothing changed\n";
        return false;
    }
    if (named.result != 0) {
        // A number too large for its field is refused with the rest, never taken as 0.
        const auto field = static_cast<std::size_t>(std::max(named.line - 2, 0));
        std::cerr << "tolvan-cli: " << name << ": "
                  << FileLineFault(file.text, named.line,
                                   field < named.names.size() ? named.names[field] : "", family().versionLine)
                  << ": nothing changed\n";
        return false;
    }
    return true;
}

std::string differencesJson(const std::vector<service::ByteDifference>& diffs) {
    std::string out = "[";
    for (std::size_t i = 0; i < diffs.size(); ++i) {
        JsonObject d;
        d.add("Field", diffs[i].name).add("Before", diffs[i].before).add("After", diffs[i].after);
        out += (i == 0 ? "" : ", ") + d.str();
    }
    return out + "]";
}

void printDifferences(const std::vector<service::ByteDifference>& diffs) {
    for (const service::ByteDifference& d : diffs) {
        std::cout << "  " << d.name << ": " << d.before << " -> " << d.after << '\n';
    }
}

// A settings session with a changer whose tables were all read; else the exit code.
struct Reading {
    std::unique_ptr<DeviceSession> session;
    service::SettingsKind kind = service::SettingsKind::V20V30;
    std::unique_ptr<service::V20Settings> v20;
    std::unique_ptr<service::K5000Settings> k5000;
    std::unique_ptr<service::R2Settings> r2;
    int exit = ExitSuccess;
};

std::string noText(int /*number*/) {
    return {};
}

// Reads the changer's tables by its family; the reason when they did not all come.
std::optional<std::string> readTables(Reading& r, mdb::Bus& bus) {
    switch (r.kind) {
    case service::SettingsKind::K5000: {
        r.k5000 = std::make_unique<service::K5000Settings>(noText);
        r.k5000->tick(bus);
        if (r.k5000->view().complete) {
            return std::nullopt;
        }
        return std::string("the changer's tables could not all be read (") +
               std::to_string(r.k5000->view().tablesRead.size()) + " of 9 came)";
    }
    case service::SettingsKind::R2:
        r.r2 = std::make_unique<service::R2Settings>();
        r.r2->open(bus);
        if (r.r2->readComplete()) {
            return std::nullopt;
        }
        return std::string("tables 50 and 51 could not be read whole");
    case service::SettingsKind::V20V30:
        break;
    }
    r.v20 = std::make_unique<service::V20Settings>(noText, std::string{});
    r.v20->tick(bus);
    if (r.v20->view().complete) {
        return std::nullopt;
    }
    std::string what = "the changer's tables could not all be read";
    for (const service::SettingsMessage& m : r.v20->takeMessages()) {
        if (m.caption.starts_with("table")) {
            what += " (" + m.caption + ")";
        }
    }
    return what;
}

Reading readChanger(const CliContext& context, const Options& options, JsonObject& o) {
    Reading r;
    r.session = std::make_unique<DeviceSession>(context, options.port, mdb::OpenSettingsSession);
    if (!r.session->error.empty()) {
        std::cerr << "tolvan-cli: " << r.session->error << '\n';
        r.exit = ExitUsage;
        return r;
    }
    mdb::Bus& bus = r.session->bus();
    o.add("Port", r.session->link.port);
    if (r.session->open != 0) {
        o.add("Result", r.session->open);
        r.exit = Report(context, o,
                        "start-up failed: " + SessionResultText(r.session->open, bus.link.ports,
                                                                r.session->link.port, Peer::Changer),
                        SessionExitCode(r.session->open));
        return r;
    }
    o.add("ChangerModel", bus.changer.ChangerModel);
    switch (app::ChooseSettings(r.session->open, bus.changer.ChangerModel)) {
    case app::ModelChoice::KapTo:
        r.kind = service::SettingsKind::V20V30;
        break;
    case app::ModelChoice::K5000:
        r.kind = service::SettingsKind::K5000;
        break;
    case app::ModelChoice::R2:
        r.kind = service::SettingsKind::R2;
        break;
    default:
        r.exit =
            Report(context, o, "the changer '" + bus.changer.ChangerModel + "' is no V20/V30, K5000 or r2",
                   ExitDevice);
        return r;
    }
    o.add("Family", service::KindName(r.kind));
    if (const auto failed = readTables(r, bus)) {
        r.exit = Report(context, o, *failed + ": nothing was done", ExitDevice);
    }
    return r;
}

// The changer's settings as its family's settings file.
std::string fileOfChanger(const Reading& r) {
    switch (r.kind) {
    case service::SettingsKind::K5000:
        return service::WriteK5000SettingsFile(r.session->bus().store);
    case service::SettingsKind::R2:
        return r.r2->save();
    case service::SettingsKind::V20V30:
        break;
    }
    return service::WriteSettingsFile(family(), r.session->bus().store);
}

void addWritten(JsonObject& o, const std::vector<int>& tables) {
    std::string written = "[";
    for (std::size_t i = 0; i < tables.size(); ++i) {
        written += (i == 0 ? "" : ", ") + std::to_string(tables[i]);
    }
    o.addRaw("TablesWritten", written + "]");
}

int notWritten(const CliContext& context, JsonObject& o, int table, int result) {
    o.add("FailedTable", table).add("Result", result);
    return Report(context, o,
                  "table " + std::to_string(table) + " was not written (" +
                      DeviceResultText(result, Peer::ChangerTables) +
                      "): the changer may now hold a mix of old and new tables",
                  ExitDevice);
}

int writeV20(const CliContext& context, JsonObject& o, mdb::Bus& bus, const std::string& text) {
    (void)service::ReadSettingsFile(family(), text, bus.store);
    app::AppState state = context.loadedState();
    app::LoadMainTexts(state);
    if (const int refused = service::CheckForm(service::FormFromStore(bus.store), bus.store); refused != 0) {
        return Report(context, o, app::MainText(state, refused) + ": nothing written", ExitData);
    }
    service::SettingsTransfer transfer{family()};
    const auto& end = transfer.runToEnd(bus);
    addWritten(o, end.written);
    if (end.state != service::SettingsTransfer::State::Complete) {
        return notWritten(context, o, end.failedTable, end.failedResult);
    }
    return Report(context, o, "settings written to the changer", ExitSuccess);
}

int writeK5000(const CliContext& context, JsonObject& o, mdb::Bus& bus, const std::string& text) {
    // The file goes through the dialog's fields and checks, so it is refused as the dialog would.
    mdb::ChangerDataStore edited = bus.store;
    (void)service::ReadK5000SettingsFile(text, edited);
    const service::K5000SettingsForm form = service::K5000FormFromStore(edited);
    std::size_t went = 0;
    const service::K5000SendResult sent = service::SendK5000Settings(bus, form, [&went](int) { ++went; });
    static constexpr std::array<int, 6> kOrder{34, 37, 43, 25, 40, 36};
    addWritten(o, std::vector<int>(kOrder.begin(), kOrder.begin() + static_cast<std::ptrdiff_t>(went)));
    if (sent.message.empty()) {
        return Report(context, o, "settings written to the changer", ExitSuccess);
    }
    if (sent.failedResult == 0) {
        return Report(context, o, sent.message + ": nothing written", ExitData);
    }
    if (sent.failedTable == 0) {
        o.add("Result", sent.failedResult);
        return Report(context, o, "the changer did not start: nothing written", ExitDevice);
    }
    return notWritten(context, o, sent.failedTable, sent.failedResult);
}

int writeR2(const CliContext& context, JsonObject& o, mdb::Bus& bus, service::R2Settings& sheet,
            const std::string& text) {
    (void)sheet.load(text);
    const service::R2Settings::Confirm c = sheet.confirm(bus);
    if (c.outcome == service::R2Settings::Confirm::Outcome::Written) {
        addWritten(o, {50, 51});
        return Report(context, o, "settings written to the changer", ExitSuccess);
    }
    addWritten(o, c.request == 51 ? std::vector<int>{50} : std::vector<int>{});
    if (c.request == 254) {
        o.add("Result", c.result);
        return Report(context, o,
                      "the changer refused the unlock (" + DeviceResultText(c.result, Peer::ChangerTables) +
                          "): nothing written",
                      ExitDevice);
    }
    return notWritten(context, o, c.request, c.result);
}

int runSave(const CliContext& context, const Options& options) {
    JsonObject o;
    Reading r = readChanger(context, options, o);
    if (r.exit != ExitSuccess) {
        return r.exit;
    }
    const std::string text = fileOfChanger(r);
    if (platform::WriteFileAtomically(options.file, text) != platform::WriteStatus::Ok) {
        return Report(context, o, options.file + " cannot be written", ExitData);
    }
    o.add("File", options.file);
    return Report(context, o, "settings tables saved to " + options.file, ExitSuccess);
}

int runLoad(const CliContext& context, const Options& options) {
    const auto wanted = familyFileOf(options.file);
    if (!wanted) {
        return ExitData;
    }
    JsonObject o;
    Reading r = readChanger(context, options, o);
    if (r.exit != ExitSuccess) {
        return r.exit;
    }
    if (!complete(options.file, *wanted, r.kind)) {
        return ExitData;
    }
    mdb::Bus& bus = r.session->bus();
    const auto now = service::ParseNamedSettings(fileOfChanger(r));
    const auto diffs = service::CompareNamedSettings(now, wanted->named);
    o.add("File", options.file).addRaw("Differences", differencesJson(diffs));
    if (!context.json) {
        std::cout << diffs.size() << " field(s) differ between the changer and " << options.file << '\n';
        printDifferences(diffs);
    }
    if (diffs.empty()) {
        return Report(context, o, "the changer holds these settings already: nothing written", ExitSuccess);
    }
    if (!options.yes) {
        return Report(context, o, "nothing written: --yes writes the file's settings to the changer",
                      ExitSuccess);
    }
    switch (r.kind) {
    case service::SettingsKind::K5000:
        return writeK5000(context, o, bus, wanted->text);
    case service::SettingsKind::R2:
        return writeR2(context, o, bus, *r.r2, wanted->text);
    case service::SettingsKind::V20V30:
        break;
    }
    return writeV20(context, o, bus, wanted->text);
}

int runDiff(const CliContext& context, const Options& options) {
    const auto a = familyFileOf(options.file);
    const auto b = familyFileOf(options.other);
    if (!a || !b || !complete(options.file, *a, a->named.kind) ||
        !complete(options.other, *b, a->named.kind)) {
        return ExitData;
    }
    const auto diffs = service::CompareNamedSettings(a->named, b->named);
    JsonObject o;
    o.add("Before", options.file).add("After", options.other).addRaw("Differences", differencesJson(diffs));
    if (!context.json) {
        std::cout << diffs.size() << " field(s) differ\n";
        printDifferences(diffs);
        return ExitSuccess;
    }
    return Report(context, o, std::to_string(diffs.size()) + " field(s) differ", ExitSuccess);
}

void addCommand(CLI::App* parent, CliContext& context, const std::string& name, const std::string& help,
                int (*run)(const CliContext&, const Options&)) {
    auto options = std::make_shared<Options>();
    CLI::App* c = parent->add_subcommand(name, help)->fallthrough();
    c->add_option("file", options->file, "Settings file")->required();
    if (name == "diff") {
        c->add_option("other", options->other, "The settings file to compare with")->required();
    } else {
        c->add_option("--port", options->port, "COM1..COM9, USB1 or a device path");
    }
    if (name == "load") {
        c->add_flag("--yes", options->yes, "Write the settings (without it only the differences are shown)");
    }
    c->callback([&context, options, run] {
        if (const int rc = run(context, *options); rc != ExitSuccess) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace

void AddSettingsTableCommands(CLI::App& app, CliContext& context) {
    CLI::App* table =
        app.add_subcommand("settings-table",
                           "A V20/V30, K5000 or r2 changer's settings tables as its family's settings file")
            ->fallthrough();
    table->require_subcommand(1);
    addCommand(table, context, "save", "Read all settings tables of the changer into FILE", runSave);
    addCommand(table, context, "load",
               "Show how FILE differs from the changer's settings; with --yes write it (checked as the "
               "dialog checks)",
               runLoad);
    addCommand(table, context, "diff", "Compare two settings files field by field", runDiff);
}

} // namespace tolvan::cli
