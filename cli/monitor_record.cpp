#include "cli/monitor_record.h"

#include "cli/exit_codes.h"
#include "cli/link_session.h"
#include "cli/record_destination.h"
#include "cli/result_text.h"
#include "link/tester_checks.h"
#include "monitor/monitor_date_line.h"
#include "monitor/monitor_recorder.h"
#include "monitor/monitor_tester.h"
#include "monitor/record_file_writer.h"
#include "platform/interrupt_flag.h"
#include "platform/json_writer.h"

#include <cstring>
#include <iostream>
#include <memory>

namespace tolvan::cli {

using platform::JsonObject;
using platform::JsonString;
namespace {

using namespace std::chrono_literals;

// A recorder stopped by a silent bus starts again one tick later; a few ticks leave room for that.
constexpr int kRestartTicks = 3;
constexpr auto kSyncInterval = 1s;
// Records are appended in batches rather than one write per record.
constexpr auto kWriteInterval = 100ms;

struct RecordOptions {
    std::string port;
    std::string bus = "mdb";
    std::string mode = "intermediate";
    std::string dir = ".";
    double duration = 0;
    bool largeHalves = false;
    int baud = -1;
};

// Monitor.BIN in dir, or Monitor-N.BIN when that name is taken by anything, a dangling link too.
std::filesystem::path freeMonitorFile(const std::filesystem::path& dir) {
    std::string name = "Monitor.BIN";
    for (int n = 1; monitor::NameTaken(dir, name); ++n) {
        name = "Monitor-" + std::to_string(n) + ".BIN";
    }
    return dir / name;
}

// The Monitor.BIN of continuous and intermediate recordings, written while the recording grows.
class GrowingMonitorFile {
public:
    bool create(const std::filesystem::path& dir, monitor::MonitorVariant variant,
                const std::string& dateLine) {
        return file_.create(freeMonitorFile(dir), variant, monitor::RecordFileForm::Monitor, {}, dateLine);
    }
    // Appends the coded records not yet in the file, a batch at a time unless forced; syncs once
    // a second.
    bool update(const std::vector<monitor::CodedRecord>& coded, platform::Milliseconds now,
                bool force = false) {
        if (coded.size() > written_ && (force || now - lastWrite_ >= kWriteInterval)) {
            lastWrite_ = now;
            if (!file_.append(std::span(coded).subspan(written_))) {
                return false;
            }
            written_ = coded.size();
        }
        if (now - lastSync_ >= kSyncInterval) {
            lastSync_ = now;
            return file_.sync() && stillThere();
        }
        return true;
    }
    // False once the file (or its folder) was removed under the recording: the writes still
    // succeed, into a file no one will find.
    [[nodiscard]] bool stillThere() {
        std::error_code ec;
        if (file_.isOpen() && !std::filesystem::exists(file_.path(), ec)) {
            removed_ = true;
        }
        return !removed_;
    }
    // Closes the file; one without records is removed, nothing was recorded into it.
    bool finish() {
        const bool there = stillThere();
        const bool ok = file_.close();
        if (ok && there && file_.records() == 0) {
            std::filesystem::remove(file_.path());
        }
        return ok && there;
    }
    [[nodiscard]] bool kept() const { return !removed_ && file_.records() > 0; }
    [[nodiscard]] long long records() const { return removed_ ? 0 : file_.records(); }
    [[nodiscard]] std::string error() const {
        if (removed_) {
            return file_.path().string() + " was removed while recording: its records are lost";
        }
        return "cannot write " + file_.path().string() + ": " + std::strerror(file_.error());
    }
    [[nodiscard]] const std::filesystem::path& path() const { return file_.path(); }

private:
    monitor::RecordFileWriter file_;
    bool removed_ = false;
    std::size_t written_ = 0;
    platform::Milliseconds lastWrite_{0};
    platform::Milliseconds lastSync_{0};
};

// The Tester's presence check, also of a Tester still streaming a monitor stopped abruptly.
bool testerAnswers(mdb::Bus& bus) {
    bus.link.tester.TesterReadMode = 0;
    const bool answers = link::TesterCheckAtSessionStart(bus.link) == 0;
    bus.link.tester.TesterReadMode = 1;
    return answers;
}

struct Totals {
    long long received = 0;
    long long shown = 0;
    long long errors = 0;
    void add(const monitor::RecorderStatus& s) {
        received += s.received;
        shown += s.shown;
        errors += s.errors;
    }
};

// kept: the records the files hold, fewer than received when a write failed.
void printSummary(const CliContext& context, const Totals& t, long long kept,
                  const monitor::RecorderStatus& s, int restarts,
                  const std::vector<std::filesystem::path>& files) {
    if (context.json) {
        std::string list = "[";
        for (std::size_t i = 0; i < files.size(); ++i) {
            list += (i == 0 ? "" : ", ") + JsonString(files[i].string());
        }
        JsonObject out;
        out.add("Records", t.received).add("Kept", kept).add("Shown", t.shown).add("Errors", t.errors);
        out.add("NoData", s.noDataStop ? 1 : 0).add("ConnectionError", s.connectionError ? 1 : 0);
        out.add("Restarts", restarts).add("FileError", s.fileError);
        out.addRaw("Files", list + "]");
        std::cout << out.str() << '\n';
        return;
    }
    std::cout << "Recorded " << t.received << " records (" << t.errors << " errors)";
    if (kept != t.received) {
        std::cout << ", " << kept << " of them in the files";
    }
    if (restarts > 0) {
        std::cout << ", restarted " << restarts << (restarts == 1 ? " time" : " times") << " after silence";
    }
    std::cout << '\n';
    for (const auto& f : files) {
        std::cout << "  " << f.string() << '\n';
    }
}

// Opens the link to the Tester and checks that it is there; an exit code when it is not.
int openRecordingLink(const CliContext& context, const std::string& port, LinkSession& session) {
    std::string error;
    if (const int open = OpenLinkSession(context, port, session, error); open != 0) {
        if (!error.empty()) {
            std::cerr << "tolvan-cli: " << error << '\n';
            return ExitUsage;
        }
        std::cerr << "tolvan-cli: "
                  << SessionResultText(open, session.bus.link.ports, session.port, Peer::Mdb) << '\n';
        return SessionExitCode(open);
    }
    // The monitor start is not answered: a Tester that is not there would record silence.
    if (!testerAnswers(session.bus)) {
        std::cerr << "tolvan-cli: "
                  << SessionResultText(link::kTesterMissing, session.bus.link.ports, session.port, Peer::Mdb)
                  << '\n';
        return ExitTester;
    }
    return ExitSuccess;
}

// What the recording leaves when it ends.
struct RecordingEnd {
    int result = ExitSuccess;
    Totals before; // the recordings a silence ended before the current one
    int restarts = 0;
    bool stoppedBySilence = false;
};

// Ticks the recorder until Ctrl-C, the duration, a failed file or a recording that ends for good.
RecordingEnd recordUntilStopped(const CliContext& context, const RecordOptions& o, int storage, bool threaded,
                                LinkSession& session, monitor::MonitorRecorder& recorder,
                                GrowingMonitorFile& monitorFile) {
    const auto start = session.clock.now();
    auto lastReport = start;
    const auto limit =
        std::chrono::duration_cast<platform::Milliseconds>(std::chrono::duration<double>(o.duration));
    RecordingEnd end;
    int stoppedTicks = 0;
    while (!platform::InterruptRequested() && (o.duration <= 0 || session.clock.now() - start < limit)) {
        recorder.tick();
        const monitor::RecorderStatus& s = recorder.status();
        if (storage == 0 && !monitorFile.update(recorder.recording().coded, session.clock.now())) {
            std::cerr << "tolvan-cli: " << monitorFile.error() << '\n';
            end.result = ExitData;
            break;
        }
        if (!s.fileError.empty()) {
            std::cerr << "tolvan-cli: " << s.fileError << '\n';
            end.result = ExitData;
            break;
        }
        if (recorder.running()) {
            if (stoppedTicks > 0) {
                std::cerr << "tolvan-cli: the recording starts again\n";
                stoppedTicks = 0;
            }
        } else if (storage == 2 && !s.connectionError && !s.noDataStop) {
            // A silent bus stops a long-term recording, and the recorder starts it again.
            if (stoppedTicks == 0) {
                end.before.add(s);
                ++end.restarts;
                std::cerr << "tolvan-cli: no bus traffic for more than 115 reads: the recording stops\n";
            }
            if (++stoppedTicks > kRestartTicks) {
                std::cerr << "tolvan-cli: the recording did not start again\n";
                end.result = ExitTester;
                break;
            }
        } else {
            break;
        }
        if (threaded) {
            session.clock.sleep(50ms);
        }
        if (session.clock.now() - lastReport >= 1s && !context.json) {
            lastReport = session.clock.now();
            std::cerr << "records " << end.before.received + s.received << ", errors "
                      << end.before.errors + s.errors << ", files "
                      << recorder.filesWritten().size() + (monitorFile.kept() ? 1 : 0) << '\n';
        }
    }
    end.stoppedBySilence = stoppedTicks > 0;
    return end;
}

// Closes the Monitor.BIN and lists the files still there; result turns ExitData when one was lost.
std::vector<std::filesystem::path> closeRecordingFiles(int storage, const monitor::MonitorRecorder& recorder,
                                                       GrowingMonitorFile& monitorFile,
                                                       platform::Milliseconds now, int& result) {
    std::vector<std::filesystem::path> files;
    // A file that already failed has been reported and closed.
    if (storage != 2 && result != ExitData) {
        if (!monitorFile.update(recorder.recording().coded, now, true) || !monitorFile.finish()) {
            std::cerr << "tolvan-cli: " << monitorFile.error() << '\n';
            result = ExitData;
        }
    }
    if (storage != 2 && monitorFile.kept()) {
        files.push_back(monitorFile.path());
    }
    if (const std::string& fileError = recorder.status().fileError;
        !fileError.empty() && result == ExitSuccess) {
        std::cerr << "tolvan-cli: " << fileError << '\n';
        result = ExitData;
    }
    // A long-term file removed under the recording (its folder deleted) holds nothing any more.
    for (const std::filesystem::path& f : recorder.filesWritten()) {
        std::error_code ec;
        if (std::filesystem::exists(f, ec)) {
            files.push_back(f);
        } else {
            std::cerr << "tolvan-cli: " << f.string()
                      << " was removed while recording: its records are lost\n";
            result = ExitData;
        }
    }
    return files;
}

// The exit code of a recording whose files are fine: why the Tester or the bus ended it.
int recordingEndCode(const LinkSession& session, const monitor::RecorderStatus& s, bool testerGone) {
    if (testerGone) {
        std::cerr << "tolvan-cli: the Tester on " << PortLabel(session.bus.link.ports, session.port)
                  << " stopped answering during the recording\n";
        return ExitTester;
    }
    if (s.connectionError) {
        std::cerr << "tolvan-cli: the connection to the Tester on " << session.port << " was lost\n";
        return ExitPort;
    }
    if (s.noDataStop) {
        std::cerr << "tolvan-cli: no bus traffic for 1,500 reads: the recording stopped\n";
        return ExitTester;
    }
    return ExitSuccess;
}

int runRecord(const CliContext& context, const RecordOptions& o) {
    const auto variant = monitor::VariantFromBusName(o.bus);
    if (!variant) {
        std::cerr << "tolvan-cli: unknown bus " << o.bus << '\n';
        return ExitUsage;
    }
    const int storage = o.mode == "continuous" ? 0 : o.mode == "long-term" ? 2 : 1;
    // Nothing is recorded that could not be kept.
    if (const std::string why = FolderWriteProblem(o.dir); !why.empty()) {
        std::cerr << "tolvan-cli: cannot record into " << o.dir << ": " << why << '\n';
        return ExitData;
    }
    LinkSession session;
    if (const int rc = openRecordingLink(context, o.port, session); rc != ExitSuccess) {
        return rc;
    }
    platform::InstallInterruptFlag();
    session.bus.link.tester.TesterReadMode = 1;
    monitor::SendMonitorDialogOpen(session.bus.link);
    // The monitor's own default: 4800 baud for JVI, the first choice for the others.
    const int baud = o.baud >= 0 ? o.baud : *variant == monitor::MonitorVariant::Jvi ? 2 : 0;
    monitor::MonitorRecorder recorder(session.bus.link,
                                      {*variant, storage, false, o.largeHalves, baud, {o.dir}});
    const std::string dateLine = monitor::MonitorDateLine(session.clock.wallNow());
    GrowingMonitorFile monitorFile;
    if (storage != 2 && !monitorFile.create(o.dir, *variant, dateLine)) {
        std::cerr << "tolvan-cli: " << monitorFile.error() << '\n';
        return ExitData;
    }
    if (!recorder.start(dateLine)) {
        std::cerr << "tolvan-cli: the Tester on " << session.port << " does not answer the monitor start\n";
        (void)monitorFile.finish();
        return ExitTester;
    }
    const bool threaded = storage != 0 || *variant == monitor::MonitorVariant::CcTalk;
    RecordingEnd end = recordUntilStopped(context, o, storage, threaded, session, recorder, monitorFile);
    recorder.stop();
    monitor::SendMonitorDialogEnd(session.bus.link);
    const bool testerGone = !testerAnswers(session.bus);

    const monitor::RecorderStatus s = recorder.status();
    Totals totals = end.before;
    if (!end.stoppedBySilence) {
        totals.add(s);
    }
    const std::vector<std::filesystem::path> files =
        closeRecordingFiles(storage, recorder, monitorFile, session.clock.now(), end.result);
    const long long kept = storage != 2    ? monitorFile.records()
                           : files.empty() ? 0
                                           : recorder.recordsWritten();
    printSummary(context, totals, kept, s, end.restarts, files);
    if (end.result != ExitSuccess) {
        return end.result;
    }
    return recordingEndCode(session, s, testerGone);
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
    rec->add_option("--dir", o->dir, "Folder for Monitor.BIN or the long-term files <PREFIX><n>.bin")
        ->check(CLI::ExistingDirectory);
    rec->add_option("--duration", o->duration,
                    "Seconds to record (default: until Ctrl-C, SIGTERM or SIGHUP)");
    rec->add_option("--baud", o->baud,
                    "Baud choice of the monitor: 0 first, 1 second, 2 third (default: 2 for jvi, else 0)")
        ->check(CLI::Range(0, 2));
    rec->add_flag("--large-halves", o->largeHalves, "100 KB long-term files instead of 50 KB");
    rec->callback([&context, o] {
        if (const int rc = runRecord(context, *o); rc != 0) {
            throw CLI::RuntimeError(rc);
        }
    });
}

} // namespace tolvan::cli
