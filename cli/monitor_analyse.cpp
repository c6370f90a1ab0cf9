#include "cli/monitor_analyse.h"

#include "cli/exit_codes.h"
#include "monitor/analysis/bus_statistics.h"
#include "monitor/analysis/cctalk_analysis.h"
#include "monitor/analysis/mdb_meaning.h"
#include "monitor/analysis/mdb_pcap.h"
#include "monitor/analysis/recording_analysis.h"
#include "monitor/monitor_file.h"
#include "platform/file_io.h"
#include "platform/hex_text.h"
#include "platform/json_writer.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>

namespace tolvan::cli {

using monitor::analysis::CcTalkAnalysis;
using monitor::analysis::Finding;
using monitor::analysis::RecordingAnalysis;
using monitor::analysis::Severity;
using platform::JsonObject;

namespace {

constexpr std::size_t kMaxFileBytes = std::size_t{1} << 31;

// The coded lines of a recording file of one of the variants given, or nullopt after saying why not.
std::optional<monitor::LoadedRecording> loadFile(const std::filesystem::path& file,
                                                 std::initializer_list<monitor::MonitorVariant> variants,
                                                 monitor::MonitorVariant& variant, std::ostream& err) {
    const std::string name = file.string();
    const platform::FileBytes read = platform::ReadFileBytes(file, kMaxFileBytes);
    if (read.status != platform::ReadStatus::Ok) {
        err << "tolvan-cli: cannot read " << name << '\n';
        return std::nullopt;
    }
    const auto found = monitor::VariantOfHeader(read.bytes);
    if (!found || std::find(variants.begin(), variants.end(), *found) == variants.end()) {
        err << "tolvan-cli: " << name
            << (variants.size() == 1 ? " is not an MDB recording\n" : " is not an MDB or ccTalk recording\n");
        return std::nullopt;
    }
    variant = *found;
    monitor::LoadedRecording loaded = monitor::ParseMonitorFile(variant, read.bytes);
    if (loaded.result != monitor::LoadResult::Ok) {
        err << "tolvan-cli: " << name << " has no \"Data - Coded:\" line within its first 500 bytes\n";
        return std::nullopt;
    }
    return loaded;
}

template <typename Analysis>
std::unique_ptr<Analysis> analyseLoaded(const monitor::LoadedRecording& loaded) {
    auto analysis = std::make_unique<Analysis>();
    for (const monitor::CodedRecord& line : loaded.recording.coded) {
        if (line.complete()) {
            analysis->add(line.record);
        }
    }
    analysis->finish();
    return analysis;
}

// The analysis of an MDB recording file, or nullptr after saying why not.
std::unique_ptr<RecordingAnalysis> analyseFile(const std::filesystem::path& file, std::ostream& err) {
    monitor::MonitorVariant variant{};
    const auto loaded = loadFile(file, {monitor::MonitorVariant::Mdb}, variant, err);
    return loaded ? analyseLoaded<RecordingAnalysis>(*loaded) : nullptr;
}

Severity leastFailing(const std::string& failOn) {
    return failOn == "info" ? Severity::Info : failOn == "warning" ? Severity::Warning : Severity::Error;
}

std::string deviceText(std::uint8_t address) {
    return monitor::analysis::MdbDeviceName(address) + " (" +
           platform::HexByte(address, platform::HexCase::Lower) + ")";
}

} // namespace

int AnalyseMonitorFile(const AnalyseRequest& request, std::ostream& out, std::ostream& err) {
    monitor::MonitorVariant variant{};
    const auto loaded =
        loadFile(request.file, {monitor::MonitorVariant::Mdb, monitor::MonitorVariant::CcTalk}, variant, err);
    if (!loaded) {
        return ExitData;
    }
    // A ccTalk recording has findings but no per-device statistics.
    std::unique_ptr<RecordingAnalysis> mdb;
    std::unique_ptr<CcTalkAnalysis> ccTalk;
    if (variant == monitor::MonitorVariant::CcTalk) {
        ccTalk = analyseLoaded<CcTalkAnalysis>(*loaded);
    } else {
        mdb = analyseLoaded<RecordingAnalysis>(*loaded);
    }
    const std::vector<Finding>& found = mdb ? mdb->findings() : ccTalk->findings();
    const auto meaning = [&](const Finding& f) {
        return mdb ? mdb->meaning(f.exchange) : ccTalk->meaning(f.exchange);
    };
    const bool never = request.failOn == "never";
    const Severity least = leastFailing(request.failOn);
    bool failed = false;
    const std::vector<monitor::analysis::DeviceStatistics> stats =
        mdb ? monitor::analysis::BusStatistics(*mdb) : std::vector<monitor::analysis::DeviceStatistics>{};
    if (request.format == "json") {
        std::string findings;
        for (const Finding& f : found) {
            failed = failed || (!never && f.severity >= least);
            JsonObject o;
            o.add("Row", static_cast<long long>(f.row) + 1)
                .add("Severity", monitor::analysis::SeverityName(f.severity))
                .add("Finding", monitor::analysis::FindingName(f.kind))
                .add("MeasuredUs", static_cast<long long>(f.measuredUs))
                .add("LimitUs", static_cast<long long>(f.limitUs))
                .add("Meaning", meaning(f));
            findings += (findings.empty() ? "" : ", ") + o.str();
        }
        std::string devices;
        for (const auto& s : stats) {
            JsonObject o;
            o.add("Address", static_cast<long long>(s.address))
                .add("Device", monitor::analysis::MdbDeviceName(s.address))
                .add("Exchanges", static_cast<long long>(s.exchanges))
                .add("Polls", static_cast<long long>(s.polls))
                .add("Events", static_cast<long long>(s.events))
                .add("Errors", static_cast<long long>(s.errors))
                .add("ResponseMinUs", s.minUs)
                .add("ResponseMedianUs", s.medianUs)
                .add("ResponseP99Us", s.p99Us)
                .add("ResponseMaxUs", s.maxUs);
            devices += (devices.empty() ? "" : ", ") + o.str();
        }
        out << "{\"Findings\": [" << findings << "], \"Statistics\": [" << devices << "]}\n";
    } else {
        out << "Findings: " << found.size() << '\n';
        for (const Finding& f : found) {
            failed = failed || (!never && f.severity >= least);
            out << "  row " << f.row + 1 << "  " << monitor::analysis::SeverityName(f.severity) << "  "
                << monitor::analysis::FindingText(f) << "  (" << meaning(f) << ")\n";
        }
        if (mdb) {
            out << "Statistics (response times in us after the command's last byte):\n";
        }
        for (const auto& s : stats) {
            out << "  " << deviceText(s.address) << ": " << s.exchanges << " exchanges, " << s.polls
                << " polls, " << s.events << " events, " << s.errors << " errors, response min " << s.minUs
                << " median " << s.medianUs << " p99 " << s.p99Us << " max " << s.maxUs << '\n';
        }
    }
    return failed ? ExitDevice : ExitSuccess;
}

namespace {

std::string csvField(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return out + "\"";
}

} // namespace

int ExportMonitorFile(const ExportRequest& request, std::ostream& out, std::ostream& err) {
    const auto analysis = analyseFile(request.file, err);
    if (!analysis) {
        return ExitData;
    }
    std::ofstream file;
    if (!request.output.empty()) {
        file.open(request.output, std::ios::binary);
        if (!file) {
            err << "tolvan-cli: cannot write " << request.output.string() << '\n';
            return ExitData;
        }
    }
    std::ostream& to = request.output.empty() ? out : file;
    if (request.to == "pcap") {
        to << monitor::analysis::MdbPcapBytes(*analysis);
    } else {
        const monitor::MonitorRows& rows = analysis->rows();
        if (request.to == "csv") {
            to << "Row,Master,Slave,Response,Absolute,Meaning\n";
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // The meaning stands on the row that starts its exchange.
            const auto ex = analysis->exchangeOfRow(r);
            const std::string meaning =
                ex && analysis->exchanges()[*ex].commandRow == r ? analysis->meaning(*ex) : std::string{};
            if (request.to == "csv") {
                to << r + 1 << ',' << csvField(rows.masterText(r)) << ',' << csvField(rows.slaveText(r))
                   << ',' << csvField(rows.responseText(r)) << ',' << csvField(rows.absoluteText(r)) << ','
                   << csvField(meaning) << '\n';
            } else {
                JsonObject o;
                o.add("Row", static_cast<long long>(r) + 1)
                    .add("Master", rows.masterText(r))
                    .add("Slave", rows.slaveText(r))
                    .add("Response", rows.responseText(r))
                    .add("Absolute", rows.absoluteText(r))
                    .add("Meaning", meaning);
                to << o.str() << '\n';
            }
        }
    }
    to.flush();
    if (!to) {
        err << "tolvan-cli: writing the export failed\n";
        return ExitData;
    }
    return ExitSuccess;
}

void AddMonitorAnalysisCommands(CLI::App& monitor, bool& json) {
    auto analyse = std::make_shared<AnalyseRequest>();
    auto file = std::make_shared<std::string>();
    CLI::App* an = monitor.add_subcommand(
        "analyse", "Timing and protocol findings of an MDB or ccTalk recording, statistics of an MDB one");
    an->add_option("file", *file, "Monitor.BIN or a long-term file")->required();
    an->add_option("--format", analyse->format, "text or json (also --json)")
        ->check(CLI::IsMember({"text", "json"}));
    an->add_option("--fail-on", analyse->failOn,
                   "Exit 5 on a finding of this severity or worse (default error)")
        ->check(CLI::IsMember({"error", "warning", "info", "never"}));
    an->callback([analyse, file, &json] {
        AnalyseRequest r = *analyse;
        r.file = *file;
        if (json) {
            r.format = "json";
        }
        if (const int rc = AnalyseMonitorFile(r, std::cout, std::cerr); rc != 0) {
            throw CLI::RuntimeError(rc);
        }
    });

    auto exp = std::make_shared<ExportRequest>();
    auto expFile = std::make_shared<std::string>();
    auto output = std::make_shared<std::string>();
    CLI::App* ex =
        monitor.add_subcommand("export", "Every row of an MDB recording with its times and meaning");
    ex->add_option("file", *expFile, "Monitor.BIN or a long-term file")->required();
    ex->add_option("--to", exp->to, "csv, jsonl or pcap (Wireshark's MDB link type 300)")
        ->required()
        ->check(CLI::IsMember({"csv", "jsonl", "pcap"}));
    ex->add_option("--output,-o", *output, "File to write (default: standard output)");
    ex->callback([exp, expFile, output] {
        ExportRequest r = *exp;
        r.file = *expFile;
        r.output = *output;
        if (const int rc = ExportMonitorFile(r, std::cout, std::cerr); rc != 0) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace tolvan::cli
