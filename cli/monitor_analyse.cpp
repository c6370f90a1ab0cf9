#include "cli/monitor_analyse.h"

#include "cli/exit_codes.h"
#include "cli/recording_blocks.h"
#include "monitor/analysis/bus_statistics.h"
#include "monitor/analysis/cctalk_analysis.h"
#include "monitor/analysis/mdb_meaning.h"
#include "monitor/analysis/mdb_pcap.h"
#include "monitor/analysis/recording_analysis.h"
#include "monitor/analysis/settled_parts.h"
#include "platform/hex_text.h"
#include "platform/json_writer.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>

namespace tolvan::cli {

using monitor::analysis::CcTalkAnalysis;
using monitor::analysis::Finding;
using monitor::analysis::RecordingAnalysis;
using monitor::analysis::Severity;
using platform::JsonObject;

namespace {

Severity leastFailing(const std::string& failOn) {
    return failOn == "info" ? Severity::Info : failOn == "warning" ? Severity::Warning : Severity::Error;
}

std::string deviceText(std::uint8_t address) {
    return monitor::analysis::MdbDeviceName(address) + " (" +
           platform::HexByte(address, platform::HexCase::Lower) + ")";
}

std::string findingJson(const Finding& f, const std::string& meaning) {
    JsonObject o;
    o.add("Row", static_cast<long long>(f.row) + 1)
        .add("Severity", monitor::analysis::SeverityName(f.severity))
        .add("Finding", monitor::analysis::FindingName(f.kind))
        .add("MeasuredUs", static_cast<long long>(f.measuredUs))
        .add("LimitUs", static_cast<long long>(f.limitUs))
        .add("Meaning", meaning);
    return o.str();
}

std::string findingText(const Finding& f, const std::string& meaning) {
    return "  row " + std::to_string(f.row + 1) + "  " +
           std::string(monitor::analysis::SeverityName(f.severity)) + "  " +
           monitor::analysis::FindingText(f) + "  (" + meaning + ")\n";
}

// The finding lines of a text report, held on disk until their count, which heads them, is known.
class SpooledLines {
public:
    SpooledLines() : file_(std::tmpfile()) {}
    ~SpooledLines() {
        if (file_ != nullptr) {
            (void)std::fclose(file_);
        }
    }
    SpooledLines(const SpooledLines&) = delete;
    SpooledLines& operator=(const SpooledLines&) = delete;

    [[nodiscard]] bool ok() const { return file_ != nullptr && std::ferror(file_) == 0; }
    void add(const std::string& line) {
        if (file_ != nullptr) {
            (void)std::fwrite(line.data(), 1, line.size(), file_);
        }
    }
    // Copies the lines to out; false when they could not all be read back.
    bool copyTo(std::ostream& out) {
        if (!ok() || std::fflush(file_) != 0) {
            return false;
        }
        if (std::fseek(file_, 0, SEEK_SET) != 0) {
            return false;
        }
        std::array<char, 1 << 16> buffer{};
        for (std::size_t n = 0; (n = std::fread(buffer.data(), 1, buffer.size(), file_)) > 0;) {
            out.write(buffer.data(), static_cast<std::streamsize>(n));
        }
        return std::ferror(file_) == 0;
    }

private:
    std::FILE* file_;
};

using FindingSink = std::function<void(const Finding&, const std::string& meaning)>;
using DeviceStatisticsList = std::vector<monitor::analysis::DeviceStatistics>;

// Runs the recording through its analysis, each finding to found as soon as it is settled; the
// MDB devices' statistics (none for ccTalk), or nullopt when the file broke off.
std::optional<DeviceStatisticsList> analyseRecording(RecordingBlocks& file, const FindingSink& found,
                                                     std::ostream& err) {
    // A ccTalk recording has findings but no per-device statistics.
    const bool mdb = file.variant() == monitor::MonitorVariant::Mdb;
    RecordingAnalysis mdbAnalysis;
    CcTalkAnalysis ccTalkAnalysis;
    monitor::analysis::BusStatisticsTally tally;
    const monitor::analysis::MdbSettledSink sink{
        [&](const Finding& f, const std::string& meaning, const monitor::analysis::Exchange& e) {
            found(f, meaning);
            tally.add(f, e);
        },
        [&](const monitor::analysis::Exchange& e, const monitor::analysis::ExchangeBytes& /*bytes*/) {
            tally.add(e);
        },
        {}};
    const auto settle = [&] {
        if (mdb) {
            monitor::analysis::TakeSettled(mdbAnalysis, sink);
        } else {
            monitor::analysis::TakeSettled(ccTalkAnalysis, found);
        }
    };
    std::vector<monitor::CaptureRecord> records;
    while (file.next(records, err)) {
        for (const monitor::CaptureRecord& r : records) {
            if (mdb) {
                mdbAnalysis.add(r);
            } else {
                ccTalkAnalysis.add(r);
            }
        }
        settle();
    }
    if (file.failed()) {
        return std::nullopt;
    }
    if (mdb) {
        mdbAnalysis.finish();
    } else {
        ccTalkAnalysis.finish();
    }
    settle();
    return mdb ? tally.result() : DeviceStatisticsList{};
}

// The statistics as the JSON list of one object per device.
std::string statisticsJson(const DeviceStatisticsList& stats) {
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
    return devices;
}

// The statistics as text, a line per device; the heading for any MDB recording.
void printStatistics(std::ostream& out, const DeviceStatisticsList& stats, bool mdb) {
    if (mdb) {
        out << "Statistics (response times in us after the command's last byte):\n";
    }
    for (const auto& s : stats) {
        out << "  " << deviceText(s.address) << ": " << s.exchanges << " exchanges, " << s.polls << " polls, "
            << s.events << " events, " << s.errors << " errors, response min " << s.minUs << " median "
            << s.medianUs << " p99 " << s.p99Us << " max " << s.maxUs << '\n';
    }
}

} // namespace

int AnalyseMonitorFile(const AnalyseRequest& request, std::ostream& out, std::ostream& err) {
    RecordingBlocks file(request.blockBytes);
    if (!file.open(request.file, {monitor::MonitorVariant::Mdb, monitor::MonitorVariant::CcTalk}, err)) {
        return ExitData;
    }
    const bool json = request.format == "json";
    const bool never = request.failOn == "never";
    const Severity least = leastFailing(request.failOn);
    bool failed = false;
    long long count = 0;
    SpooledLines lines;
    if (!json && !lines.ok()) {
        err << "tolvan-cli: no room for a temporary file: " << std::strerror(errno) << '\n';
        return ExitData;
    }
    if (json) {
        out << "{\"Findings\": [";
    }
    const auto found = [&](const Finding& f, const std::string& meaning) {
        failed = failed || (!never && f.severity >= least);
        if (json) {
            out << (count == 0 ? "" : ", ") << findingJson(f, meaning);
        } else {
            lines.add(findingText(f, meaning));
        }
        ++count;
    };
    const std::optional<DeviceStatisticsList> stats = analyseRecording(file, found, err);
    if (!stats) {
        return ExitData;
    }
    if (json) {
        out << "], \"Statistics\": [" << statisticsJson(*stats) << "]}\n";
    } else {
        out << "Findings: " << count << '\n';
        if (!lines.copyTo(out)) {
            err << "tolvan-cli: the findings could not be read back from their temporary file\n";
            return ExitData;
        }
        printStatistics(out, *stats, file.variant() == monitor::MonitorVariant::Mdb);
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
    RecordingBlocks file(request.blockBytes);
    if (!file.open(request.file, {monitor::MonitorVariant::Mdb}, err)) {
        return ExitData;
    }
    std::ofstream output;
    if (!request.output.empty()) {
        output.open(request.output, std::ios::binary);
        if (!output) {
            err << "tolvan-cli: cannot write " << request.output.string() << ": " << std::strerror(errno)
                << '\n';
            return ExitData;
        }
    }
    std::ostream& to = request.output.empty() ? out : output;
    monitor::analysis::MdbSettledSink sink;
    if (request.to == "pcap") {
        to << monitor::analysis::MdbPcapHead();
        sink.exchange = [&to](const monitor::analysis::Exchange& e,
                              const monitor::analysis::ExchangeBytes& b) {
            to << monitor::analysis::MdbPcapPackets(e, b);
        };
    } else if (request.to == "csv") {
        to << "Row,Master,Slave,Response,Absolute,Meaning\n";
        sink.row = [&to](std::size_t r, const monitor::MonitorRows& rows, std::size_t at,
                         const std::string& meaning) {
            to << r + 1 << ',' << csvField(rows.masterText(at)) << ',' << csvField(rows.slaveText(at)) << ','
               << csvField(rows.responseText(at)) << ',' << csvField(rows.absoluteText(at)) << ','
               << csvField(meaning) << '\n';
        };
    } else {
        sink.row = [&to](std::size_t r, const monitor::MonitorRows& rows, std::size_t at,
                         const std::string& meaning) {
            JsonObject o;
            o.add("Row", static_cast<long long>(r) + 1)
                .add("Master", rows.masterText(at))
                .add("Slave", rows.slaveText(at))
                .add("Response", rows.responseText(at))
                .add("Absolute", rows.absoluteText(at))
                .add("Meaning", meaning);
            to << o.str() << '\n';
        };
    }
    RecordingAnalysis analysis;
    std::vector<monitor::CaptureRecord> records;
    while (to && file.next(records, err)) {
        for (const monitor::CaptureRecord& r : records) {
            analysis.add(r);
        }
        monitor::analysis::TakeSettled(analysis, sink);
    }
    if (file.failed()) {
        return ExitData;
    }
    analysis.finish();
    monitor::analysis::TakeSettled(analysis, sink);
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
