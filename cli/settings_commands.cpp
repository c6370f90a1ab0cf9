#include "cli/settings_commands.h"

#include "app/cointype.h"
#include "app/settings_file.h"
#include "app/text_tables.h"
#include "cli/exit_codes.h"
#include "platform/debug_flags.h"
#include "platform/file_names.h"
#include "platform/json_writer.h"

#include <iostream>
#include <memory>
#include <vector>

namespace tolvan::cli {

using platform::JsonObject;
namespace {

JsonObject settingsObject(const app::AppState& state) {
    const app::SettingsRecord& s = state.Settings;
    const auto bytes = app::CointypeBytes(s.Cointype);
    const std::string bytesJson = "[" + std::to_string(bytes[0]) + ", " + std::to_string(bytes[1]) + ", " +
                                  std::to_string(bytes[2]) + ", " + std::to_string(bytes[3]) + "]";
    JsonObject o;
    o.add("ConfigState", state.ConfigState)
        .add("ProgramMode", state.ProgramMode)
        .add("Comport", s.Comport)
        .add("Interface", app::InterfaceName(state.InterfaceSelection))
        .add("ComxNumber", state.ComxNumber)
        .add("Price1", s.Price1)
        .add("Price2", s.Price2)
        .add("Price3", s.Price3)
        .add("Cointype", s.Cointype)
        .addRaw("CointypeBytes", bytesJson)
        .add("Language", s.Language)
        .add("Simulator", s.Simulator)
        .add("Monitor", s.Monitor)
        .add("BattMode", s.BattMode)
        .add("Monrestart", s.Monrestart)
        .add("SimplexV", s.SimplexV)
        .add("TokenA", s.TokenA)
        .add("TokenB", s.TokenB)
        .add("TokenC", s.TokenC)
        .add("TokenAValue", s.TokenAValue)
        .add("TokenBValue", s.TokenBValue)
        .add("TokenCValue", s.TokenCValue)
        .add("DebugFlags", static_cast<long long>(state.DebugFlags));
    return o;
}

struct TextOptions {
    std::string table;
    int number = 0;
    int language = -1;
};

} // namespace

void AddSettingsCommands(CLI::App& app, CliContext& context) {
    CLI::App* settings =
        app.add_subcommand("settings", "The settings file Textfiles/Booter.DEF")->fallthrough();
    settings->require_subcommand(1);
    auto legacy = std::make_shared<bool>(false);
    CLI::App* show =
        settings->add_subcommand("show", "Print the loaded settings (--json: as one JSON object)")
            ->fallthrough();
    show->add_flag("--legacy", *legacy, "Read the legacy record Boot.def instead");
    show->callback([&context, legacy] {
        app::AppState state;
        state.BaseDirectory = context.baseDirectory();
        if (*legacy) {
            app::LoadLegacySettings(state);
        } else {
            app::LoadSettings(state);
            context.tellSettingsProblem(state);
        }
        state.DebugFlags = platform::ReadDebugFlags(platform::RegistryStore::FromEnvironment());
        const JsonObject o = settingsObject(state);
        if (context.json) {
            std::cout << o.str() << '\n';
        } else {
            std::cout << (*legacy ? "Legacy record Boot.def" : "Settings") << " of "
                      << state.BaseDirectory.string() << '\n'
                      << o.text();
        }
    });

    auto options = std::make_shared<TextOptions>();
    CLI::App* text = app.add_subcommand("text", "Print one entry of a text table")->fallthrough();
    text->add_option("table", options->table, "MAIN, CCTALK or K7")
        ->required()
        ->check(CLI::IsMember({"MAIN", "CCTALK", "K7"}, CLI::ignore_case));
    text->add_option("number", options->number, "Entry number")->required();
    text->add_option("--language", options->language, "0 English, 1 German (default: the settings' language)")
        ->check(CLI::Range(0, 9));
    text->callback([&context, options] {
        const app::AppState state = context.loadedState();
        const int language = options->language >= 0 ? options->language : state.Settings.Language;
        std::string table = options->table;
        for (char& c : table) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        const bool main = table == "MAIN";
        const int size = main ? app::kMainTextCount : 95;
        if (options->number < 1 || options->number > size) {
            throw CLI::ValidationError("number", "must be 1.." + std::to_string(size) + " for " + table);
        }
        std::vector<std::string> entries(static_cast<std::size_t>(size));
        const std::string_view file = main            ? app::kMainTextFile
                                      : table == "K7" ? app::kK7TextFile
                                                      : app::kCcTalkTextFile;
        const std::string relative = "Textfiles/" + std::string(file);
        if (!platform::FindNoCase(state.BaseDirectory, "Textfiles\\" + std::string(file))) {
            std::cerr << "tolvan-cli: there is no text table " << (state.BaseDirectory / relative).string()
                      << '\n';
            throw CLI::RuntimeError(ExitData);
        }
        app::LoadSequentialTexts(state.BaseDirectory, language, file, entries,
                                 main ? app::kMainTextChars : app::kDialogTextChars);
        const std::string& entry = entries[static_cast<std::size_t>(options->number - 1)];
        // An entry the file does not give (or gives empty, or after a gap in the numbering) is no text.
        if (entry.empty()) {
            std::cerr << "tolvan-cli: " << (state.BaseDirectory / relative).string() << " has no text"
                      << options->number << " in its " << (language < 1 ? "English" : "German")
                      << " section (or its numbering ends before it)\n";
            throw CLI::RuntimeError(ExitData);
        }
        if (context.json) {
            JsonObject o;
            o.add("Table", table).add("Number", options->number).add("Language", language).add("Text", entry);
            std::cout << o.str() << '\n';
        } else {
            std::cout << entry << '\n';
        }
    });
}

} // namespace tolvan::cli
