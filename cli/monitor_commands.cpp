#include "cli/monitor_commands.h"

#include "cli/monitor_analyse.h"
#include "cli/monitor_decode.h"
#include "cli/monitor_record.h"

#include <iostream>
#include <memory>

namespace tolvan::cli {

void AddMonitorCommands(CLI::App& app, CliContext& context) {
    CLI::App* monitor = app.add_subcommand("monitor", "Bus monitor recordings")->fallthrough();
    monitor->require_subcommand(1);
    auto request = std::make_shared<DecodeRequest>();
    auto file = std::make_shared<std::string>();
    CLI::App* dec = monitor->add_subcommand("decode", "Decode a monitor or long-term file into display rows");
    dec->add_option("file", *file, "Monitor.BIN or a long-term file")->required();
    dec->add_option("--bus", request->bus, "Decoder (default: the one the file's header names)")
        ->check(CLI::IsMember({"mdb", "cctalk", "jvi", "bdv", "dex", "bdp"}));
    dec->add_option("--format", request->format,
                    "tsv (five columns), text (copy layout) or json (also --json)")
        ->check(CLI::IsMember({"tsv", "text", "json"}));
    AddMonitorRecordCommand(*monitor, context);
    AddMonitorAnalysisCommands(*monitor, context.json);
    dec->callback([&context, request, file] {
        DecodeRequest r = *request;
        r.file = *file;
        if (context.json) {
            r.format = "json";
        }
        if (const int rc = DecodeMonitorFile(r, std::cout, std::cerr); rc != 0) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace tolvan::cli
