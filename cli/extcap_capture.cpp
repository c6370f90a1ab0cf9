#include "cli/extcap_capture.h"

#include "cli/exit_codes.h"
#include "cli/link_session.h"
#include "cli/result_text.h"
#include "link/port.h"
#include "link/tester_checks.h"
#include "monitor/analysis/live_mdb_pcap.h"
#include "monitor/monitor_tester.h"
#include "monitor/record_pieces.h"
#include "platform/interrupt_flag.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tolvan::cli {
namespace {

using namespace std::chrono_literals;

// A gap this long ends an exchange for certain: MDB answers within 5 ms.
constexpr auto kExchangeIdle = 100ms;

// The FIFO Wireshark reads; a reader that went away ends the capture quietly.
class PcapFifo {
public:
    explicit PcapFifo(const std::string& path) : fd_(::open(path.c_str(), O_WRONLY | O_CLOEXEC)) {}
    ~PcapFifo() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    PcapFifo(const PcapFifo&) = delete;
    PcapFifo& operator=(const PcapFifo&) = delete;

    [[nodiscard]] bool open() const { return fd_ >= 0; }
    // False once the reader is gone (or the write failed).
    bool write(const std::string& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int fd_;
};

monitor::MicroSeconds wallMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Opens the link, checks the Tester and puts it into MDB monitor mode; an exit code when it fails.
int startMonitor(const CliContext& context, const ExtcapCapture& capture, LinkSession& session,
                 std::ostream& err) {
    std::string error;
    if (const int open = OpenLinkSession(context, capture.port, session, error); open != 0) {
        err << "tolvan-extcap: "
            << (error.empty() ? SessionResultText(open, session.bus.link.ports, session.port, Peer::Mdb)
                              : error)
            << '\n';
        return error.empty() ? SessionExitCode(open) : ExitUsage;
    }
    if (const int check = link::TesterCheckAtSessionStart(session.bus.link); check != 0) {
        err << "tolvan-extcap: " << SessionResultText(check, session.bus.link.ports, session.port, Peer::Mdb)
            << '\n';
        return ExitTester;
    }
    session.bus.link.tester.TesterReadMode = 1;
    monitor::SendMonitorDialogOpen(session.bus.link);
    if (!monitor::SendMonitorStart(session.bus.link, monitor::MonitorVariant::Mdb, capture.baudIndex)) {
        err << "tolvan-extcap: the Tester on " << PortLabel(session.bus.link.ports, session.port)
            << " does not take the monitor start\n";
        return ExitTester;
    }
    return ExitSuccess;
}

// Silence: the Tester must still be there to go on; out of monitor mode and back in. False, said
// on err, when it is not.
bool restartAfterSilence(link::LinkContext& link, int baudIndex, const std::string& label,
                         std::ostream& err) {
    if (monitor::MonitorOff(link) != 0) {
        err << "tolvan-extcap: the Tester on " << label
            << " does not answer after the bus fell silent: the capture ends\n";
        return false;
    }
    if (!monitor::SendMonitorStart(link, monitor::MonitorVariant::Mdb, baudIndex)) {
        err << "tolvan-extcap: the Tester on " << label << " does not take the monitor start\n";
        return false;
    }
    return true;
}

} // namespace

int RunExtcapCapture(const CliContext& context, const ExtcapCapture& capture, std::ostream& err) {
    platform::InstallInterruptFlag();
    PcapFifo fifo(capture.fifo);
    if (!fifo.open()) {
        err << "tolvan-extcap: cannot write " << capture.fifo << ": " << std::strerror(errno) << '\n';
        return ExitData;
    }
    LinkSession session;
    if (const int rc = startMonitor(context, capture, session, err); rc != ExitSuccess) {
        return rc;
    }
    const std::string label = PortLabel(session.bus.link.ports, session.port);
    monitor::analysis::LiveMdbPcap pcap(wallMicroseconds());
    monitor::RecordPieces pieces;
    auto lastRecord = session.clock.now();
    int result = ExitSuccess;
    bool readerGone = !fifo.write(pcap.take());
    while (!readerGone && !platform::InterruptRequested()) {
        const int n = link::PortRead(session.bus.link, pieces.rest());
        const auto now = session.clock.now();
        if (n < 0 && platform::InterruptRequested()) {
            break; // the stop reached the demo's virtual Tester first
        }
        if (n < 0) {
            // A hang-up or an I/O error: the device is gone.
            err << "tolvan-extcap: the connection to the Tester on " << label << " was lost\n";
            result = ExitPort;
            break;
        }
        if (pieces.expired(now)) {
            (void)pieces.take(); // the rest of a record never came: the next byte starts afresh
        }
        if (n > 0) {
            if (pieces.took(static_cast<std::size_t>(n), now) == monitor::RecordPieces::Took::Complete) {
                pcap.add(pieces.take().record);
            }
            lastRecord = now;
        } else {
            if (now - lastRecord >= kExchangeIdle) {
                pcap.idle();
            }
            if (capture.restart && now - lastRecord >= capture.silence) {
                if (!restartAfterSilence(session.bus.link, capture.baudIndex, label, err)) {
                    result = ExitTester;
                    break;
                }
                lastRecord = session.clock.now();
            }
        }
        readerGone = !fifo.write(pcap.take());
    }
    pcap.idle();
    if (!readerGone) {
        (void)fifo.write(pcap.take());
    }
    if (result == ExitSuccess) {
        (void)monitor::MonitorOff(session.bus.link);
        monitor::SendMonitorDialogEnd(session.bus.link);
    }
    return result;
}

} // namespace tolvan::cli
