#include "cli/settings_table_commands.h"

#include "app/changer_model_dispatch.h"
#include "app/text_tables.h"
#include "cli/command_output.h"
#include "cli/device_session.h"
#include "cli/result_text.h"
#include "mdb/sessions.h"
#include "platform/file_io.h"
#include "platform/json_writer.h"
#include "service/settings_file.h"
#include "service/settings_transfer.h"
#include "service/v20_settings.h"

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

// The dialog reads at most 512 bytes of a settings file; a file of its own is far shorter.
constexpr std::size_t kSettingsFileBytes = 512;

std::optional<std::string> readFile(const std::string& name) {
    return platform::ReadFilePrefix(name, kSettingsFileBytes);
}

// The file's numbers, or a message on stderr and nullopt.
std::optional<std::vector<int>> valuesOf(const std::string& name) {
    const auto text = readFile(name);
    if (!text) {
        std::cerr << "tolvan-cli: " << name << " cannot be read\n";
        return std::nullopt;
    }
    const service::SettingsFileValues v = service::ParseSettingsFile(family(), *text);
    if (v.result != 0) {
        std::cerr << "tolvan-cli: " << name
                  << (v.result == service::kSettingsFileForeign
                          ? " is no " + family().name + " settings file (its first line is not \"" +
                                family().productWord + "\")"
                          : " is incomplete (a number or the line \"" + family().versionLine +
                                "\" is missing)")
                  << ": nothing changed\n";
        return std::nullopt;
    }
    return v.values;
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

// A settings session with a V20/V30 changer whose tables were all read; else the exit code.
struct Reading {
    std::unique_ptr<DeviceSession> session;
    std::unique_ptr<service::V20Settings> settings;
    int exit = ExitSuccess;
};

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
                        "start-up failed: " + SessionResultText(r.session->open, bus.ports,
                                                                r.session->link.port, Peer::Changer),
                        SessionExitCode(r.session->open));
        return r;
    }
    o.add("ChangerModel", bus.changer.ChangerModel);
    if (app::ChooseSettings(r.session->open, bus.changer.ChangerModel) != app::ModelChoice::KapTo) {
        r.exit =
            Report(context, o, "the changer '" + bus.changer.ChangerModel + "' is no V20/V30", ExitDevice);
        return r;
    }
    r.settings = std::make_unique<service::V20Settings>([](int) { return std::string{}; }, std::string{});
    r.settings->tick(bus);
    if (!r.settings->view().complete) {
        std::string what = "the changer's tables could not all be read";
        for (const service::SettingsMessage& m : r.settings->takeMessages()) {
            if (m.caption.starts_with("table")) {
                what += " (" + m.caption + ")";
            }
        }
        r.exit = Report(context, o, what + ": nothing was done", ExitDevice);
    }
    return r;
}

int runSave(const CliContext& context, const Options& options) {
    JsonObject o;
    Reading r = readChanger(context, options, o);
    if (r.exit != ExitSuccess) {
        return r.exit;
    }
    const std::string text = service::WriteSettingsFile(family(), r.session->bus().store);
    if (platform::WriteFileAtomically(options.file, text) != platform::WriteStatus::Ok) {
        return Report(context, o, options.file + " cannot be written", ExitData);
    }
    o.add("File", options.file);
    return Report(context, o, "settings tables saved to " + options.file, ExitSuccess);
}

int runLoad(const CliContext& context, const Options& options) {
    const auto text = readFile(options.file);
    const auto wanted = valuesOf(options.file);
    if (!text || !wanted) {
        return ExitData;
    }
    JsonObject o;
    Reading r = readChanger(context, options, o);
    if (r.exit != ExitSuccess) {
        return r.exit;
    }
    mdb::Bus& bus = r.session->bus();
    const auto now = service::ParseSettingsFile(family(), service::WriteSettingsFile(family(), bus.store));
    const auto diffs = service::CompareSettings(family(), now.values, *wanted);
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
    (void)service::ReadSettingsFile(family(), *text, bus.store);
    app::AppState state = context.loadedState();
    app::LoadMainTexts(state);
    if (const int refused = service::CheckForm(service::FormFromStore(bus.store)); refused != 0) {
        return Report(context, o, app::MainText(state, refused) + ": nothing written", ExitData);
    }
    service::SettingsTransfer transfer{family()};
    const auto& end = transfer.runToEnd(bus);
    std::string written = "[";
    for (std::size_t i = 0; i < end.written.size(); ++i) {
        written += (i == 0 ? "" : ", ") + std::to_string(end.written[i]);
    }
    o.addRaw("TablesWritten", written + "]");
    if (end.state != service::SettingsTransfer::State::Complete) {
        o.add("FailedTable", end.failedTable).add("Result", end.failedResult);
        return Report(context, o,
                      "table " + std::to_string(end.failedTable) + " was not written (" +
                          DeviceResultText(end.failedResult, Peer::ChangerTables) +
                          "): the changer may now hold a mix of old and new tables",
                      ExitDevice);
    }
    return Report(context, o, "settings written to the changer", ExitSuccess);
}

int runDiff(const CliContext& context, const Options& options) {
    const auto a = valuesOf(options.file);
    const auto b = valuesOf(options.other);
    if (!a || !b) {
        return ExitData;
    }
    const auto diffs = service::CompareSettings(family(), *a, *b);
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
        app.add_subcommand("settings-table", "A V20/V30 changer's settings tables as a settings file")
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
