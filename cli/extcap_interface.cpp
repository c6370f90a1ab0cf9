#include "cli/extcap_interface.h"

#include "cli/link_session.h"
#include "cli/result_text.h"
#include "link/tester_checks.h"
#include "monitor/analysis/mdb_pcap.h"

#include <array>

namespace tolvan::cli {
namespace {

constexpr std::string_view kPrefix = "tolvan-";

bool testerAnswers(const CliContext& context, const std::string& port) {
    LinkSession session;
    std::string error;
    return OpenLinkSession(context, port, session, error) == 0 &&
           link::TesterCheckAtSessionStart(session.bus.link) == 0;
}

} // namespace

std::optional<std::string> InterfacePort(const std::string& interface) {
    if (interface.rfind(kPrefix, 0) != 0 || interface.size() == kPrefix.size()) {
        return std::nullopt;
    }
    return interface.substr(kPrefix.size());
}

std::string ExtcapInterfaces(const CliContext& context, bool withDemo) {
    std::string out = std::string("extcap {version=") + TOLVAN_VERSION +
                      "}{help=man:tolvan-extcap(1)}{display=Tolvan: MDB through the Tester}\n";
    const std::array<std::string, 10> ports{"COM1", "COM2", "COM3", "COM4", "COM5",
                                            "COM6", "COM7", "COM8", "COM9", "USB1"};
    for (const std::string& port : ports) {
        if (testerAnswers(context, port)) {
            out.append("interface {value=tolvan-").append(port).append("}{display=Tolvan Tester on ");
            out.append(port).append(" (MDB)}\n");
        }
    }
    if (withDemo) {
        out += std::string("interface {value=") + kDemoInterface +
               "}{display=Tolvan virtual Tester (MDB demo)}\n";
    }
    return out;
}

std::string ExtcapDlts(const std::string& interface) {
    (void)interface; // every interface carries MDB
    return "dlt {number=" + std::to_string(monitor::analysis::kLinkTypeMdb) +
           "}{name=MDB}{display=MDB (Multi-Drop Bus)}\n";
}

std::string ExtcapConfig(const std::string& interface) {
    const std::optional<std::string> port = InterfacePort(interface);
    std::string out;
    if (interface != kDemoInterface) {
        out += "arg {number=0}{call=--port}{display=Port}{type=string}{default=" + port.value_or("COM1") +
               "}{tooltip=COM1..COM9, USB1 or a device path}\n";
    }
    out += "arg {number=1}{call=--bus}{display=Bus}{type=selector}"
           "{tooltip=Only MDB has a pcap link type; record the other buses with tolvan-cli monitor record}\n"
           "value {arg=1}{value=mdb}{display=MDB}{default=true}\n"
           "arg {number=2}{call=--baud}{display=Bus speed}{type=selector}{tooltip=The monitor's baud rate}\n"
           "value {arg=2}{value=9600}{display=9600 baud}{default=true}\n"
           "value {arg=2}{value=19200}{display=19200 baud}{default=false}\n"
           "arg {number=3}{call=--monitor-restart}{display=Restart the monitor after a silence}"
           "{type=boolflag}{default=true}"
           "{tooltip=After 2 s without a byte the Tester is asked and the monitor started again; "
           "a Tester that does not answer ends the capture}\n";
    return out;
}

} // namespace tolvan::cli
