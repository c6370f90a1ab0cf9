#include "cli/monitor_record.h"

#include "cli/json_writer.h"
#include "cli/link_session.h"
#include "monitor/monitor_date_line.h"
#include "monitor/monitor_file.h"
#include "monitor/monitor_recorder.h"
#include "monitor/monitor_tester.h"
#include "platform/file_io.h"
#include "platform/interrupt_flag.h"

#include <iostream>
#include <memory>

namespace tolvan::cli {
namespace {

using namespace std::chrono_literals;

struct RecordOptions {
    std::string port;
    std::string bus = "mdb";
    std::string mode = "intermediate";
    std::string dir = ".";
    double duration = 0;
    bool largeHalves = false;
    int baud = 0;
};

// Monitor.BIN in dir, or Monitor-N.BIN when that exists: a recording never replaces another.
std::filesystem::path freeMonitorFile(const std::filesystem::path& dir) {
    std::filesystem::path path = dir / "Monitor.BIN";
    for (int n = 1; std::filesystem::exists(path); ++n) {
        path = dir / ("Monitor-" + std::to_string(n) + ".BIN");
    }
    return path;
}

int runRecord(const CliContext& context, const RecordOptions& o) {
    const auto variant = monitor::VariantFromBusName(o.bus);
    const int storage = o.mode == "continuous" ? 0 : o.mode == "long-term" ? 2 : 1;
    LinkSession session;
    std::string error;
    if (OpenLinkSession(context, o.port, session, error) != 0 || !variant) {
        std::cerr << (error.empty() ? "tolvan-cli: cannot open " + session.port : error) << '\n';
        return 2;
    }
    platform::InstallInterruptFlag();
    session.bus.tester.TesterReadMode = 1;
    monitor::SendMonitorDialogOpen(session.bus);
    monitor::MonitorRecorder recorder(session.bus,
                                      {*variant, storage, false, o.largeHalves, o.baud, {o.dir}});
    if (!recorder.start(monitor::MonitorDateLine(session.clock.wallNow()))) {
        std::cerr << "tolvan-cli: the Tester on " << session.port << " does not answer the monitor start\n";
        return 1;
    }
    const auto start = session.clock.now();
    auto lastReport = start;
    const auto limit =
        std::chrono::duration_cast<platform::Milliseconds>(std::chrono::duration<double>(o.duration));
    while (recorder.running() && !platform::InterruptRequested() &&
           (o.duration <= 0 || session.clock.now() - start < limit)) {
        recorder.tick();
        if (storage != 0 || *variant == monitor::MonitorVariant::CcTalk) {
            session.clock.sleep(50ms);
        }
        if (session.clock.now() - lastReport >= 1s && !context.json) {
            lastReport = session.clock.now();
            std::cerr << "records " << recorder.status().received << ", errors " << recorder.status().errors
                      << ", files " << recorder.filesWritten().size() << '\n';
        }
    }
    recorder.stop();
    monitor::SendMonitorDialogEnd(session.bus);

    std::vector<std::filesystem::path> files = recorder.filesWritten();
    if (storage != 2 && !recorder.recording().coded.empty()) {
        const auto path = freeMonitorFile(o.dir);
        if (platform::WriteFileAtomically(path, monitor::MonitorFileBytes(*variant, recorder.recording())) !=
            platform::WriteStatus::Ok) {
            std::cerr << "tolvan-cli: cannot write " << path.string() << '\n';
            return 1;
        }
        files.push_back(path);
    }
    const monitor::RecorderStatus& s = recorder.status();
    if (context.json) {
        std::string list = "[";
        for (std::size_t i = 0; i < files.size(); ++i) {
            list += (i == 0 ? "" : ", ") + JsonString(files[i].string());
        }
        JsonObject out;
        out.add("Records", s.received).add("Shown", s.shown).add("Errors", s.errors);
        out.add("NoData", s.noDataStop ? 1 : 0).add("ConnectionError", s.connectionError ? 1 : 0);
        out.addRaw("Files", list + "]");
        std::cout << out.str() << '\n';
    } else {
        std::cout << "Recorded " << s.received << " records (" << s.errors << " errors)\n";
        for (const auto& f : files) {
            std::cout << "  " << f.string() << '\n';
        }
    }
    return s.connectionError ? 1 : 0;
}

} // namespace

void AddMonitorRecordCommand(CLI::App& monitor, CliContext& context) {
    auto o = std::make_shared<RecordOptions>();
    CLI::App* rec =
        monitor.add_subcommand("record", "Record a bus headlessly until Ctrl-C or --duration")->fallthrough();
    rec->add_option("--port", o->port, "COM1..COM9, USB1 or a device path (default: the settings' port)");
    rec->add_option("--bus", o->bus, "mdb, cctalk, jvi, bdv, dex or bdp")
        ->check(CLI::IsMember({"mdb", "cctalk", "jvi", "bdv", "dex", "bdp"}));
    rec->add_option("--mode", o->mode, "continuous, intermediate or long-term")
        ->check(CLI::IsMember({"continuous", "intermediate", "long-term"}));
    rec->add_option("--dir", o->dir, "Folder for Monitor.BIN or the long-term files")
        ->check(CLI::ExistingDirectory);
    rec->add_option("--duration", o->duration, "Seconds to record (default: until Ctrl-C)");
    rec->add_option("--baud", o->baud, "Baud choice of the monitor: 0 first, 1 second, 2 third")
        ->check(CLI::Range(0, 2));
    rec->add_flag("--large-halves", o->largeHalves, "100 KB long-term files instead of 50 KB");
    rec->callback([&context, o] {
        if (const int rc = runRecord(context, *o); rc != 0) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace tolvan::cli
