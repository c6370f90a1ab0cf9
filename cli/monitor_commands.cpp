#include "cli/monitor_commands.h"

#include "cli/json_writer.h"
#include "cli/monitor_record.h"
#include "monitor/copy_text.h"
#include "monitor/monitor_file.h"
#include "monitor/replay.h"
#include "platform/file_io.h"

#include <iostream>
#include <memory>
#include <numeric>
#include <vector>

namespace tolvan::cli {
namespace {

constexpr std::size_t kMaxMonitorFile = std::size_t{1} << 30;

struct DecodeOptions {
    std::string file;
    std::string bus;
    std::string format = "tsv";
};

int decode(const DecodeOptions& o) {
    const platform::FileBytes raw = platform::ReadFileBytes(o.file, kMaxMonitorFile);
    if (raw.status != platform::ReadStatus::Ok) {
        std::cerr << "tolvan-cli: cannot read " << o.file
                  << (raw.status == platform::ReadStatus::TooLarge ? " (larger than 1 GiB)" : "") << '\n';
        return 1;
    }
    std::optional<monitor::MonitorVariant> variant =
        o.bus.empty() ? monitor::VariantOfHeader(raw.bytes) : monitor::VariantFromBusName(o.bus);
    if (!variant) {
        std::cerr << "tolvan-cli: " << o.file << " is not a monitor recording (unknown header)\n";
        return 1;
    }
    const monitor::LoadedRecording loaded = monitor::ParseMonitorFile(*variant, raw.bytes);
    if (loaded.result == monitor::LoadResult::WrongHeader) {
        std::cerr << "tolvan-cli: " << o.file << " is not a " << monitor::FileHeader(*variant)
                  << " recording\n";
        return 1;
    }
    if (loaded.result == monitor::LoadResult::NoData) {
        std::cerr << "tolvan-cli: " << o.file
                  << " has no \"Data - Coded:\" line within its first 500 bytes\n";
        return 1;
    }
    monitor::MonitorRows rows;
    monitor::ReplayRecording(*variant, loaded.recording.coded, rows);
    if (o.format == "text") {
        std::vector<std::size_t> all(rows.size());
        std::iota(all.begin(), all.end(), std::size_t{0});
        std::cout << monitor::CopyText(rows, all);
    } else if (o.format == "json") {
        std::string list = "[";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            list += (i == 0 ? "[" : ", [") + JsonString(rows.masterText(i)) + ", " +
                    JsonString(rows.slaveText(i)) + ", " + JsonString(rows.responseText(i)) + ", " +
                    JsonString(" ") + ", " + JsonString(rows.absoluteText(i)) + "]";
        }
        list += "]";
        JsonObject out;
        out.add("Header", monitor::FileHeader(*variant))
            .add("Remarks", loaded.recording.remarks)
            .add("DateLine", loaded.recording.dateLine)
            .add("Records", static_cast<long long>(loaded.recording.coded.size()))
            .add("DamagedRecords", static_cast<long long>(loaded.damagedLines))
            .addRaw("Rows", list);
        std::cout << out.str() << '\n';
    } else {
        std::cout << monitor::RowsAsTsv(rows);
    }
    return 0;
}

} // namespace

void AddMonitorCommands(CLI::App& app, CliContext& context) {
    CLI::App* monitor = app.add_subcommand("monitor", "Bus monitor recordings")->fallthrough();
    monitor->require_subcommand(1);
    auto options = std::make_shared<DecodeOptions>();
    CLI::App* dec = monitor->add_subcommand("decode", "Decode a monitor or long-term file into display rows");
    dec->add_option("file", options->file, "Monitor.BIN or a LongTerm file")->required();
    dec->add_option("--bus", options->bus, "Decoder (default: the one the file's header names)")
        ->check(CLI::IsMember({"mdb", "cctalk", "jvi", "bdv", "dex", "bdp"}));
    dec->add_option("--format", options->format, "tsv (five columns), text (copy layout) or json")
        ->check(CLI::IsMember({"tsv", "text", "json"}));
    AddMonitorRecordCommand(*monitor, context);
    dec->callback([options] {
        if (const int rc = decode(*options); rc != 0) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace tolvan::cli
