#include "cli/result_text.h"

#include "cli/port_problem.h"
#include "link/port_names.h"
#include "link/tester_checks.h"
#include "mdb/sessions.h"

#include <optional>

namespace tolvan::cli {
namespace {

constexpr const char* kK7Example = "sim/examples/k7_validator.ini";
constexpr const char* kMakersChangerExample = "sim/examples/v30_changer.ini";

// The table exchange's own codes with the maker's changers.
std::optional<std::string> tableExchangeMeaning(int code) {
    switch (code) {
    case 1001:
        return "the changer answered, but not as expected";
    case 5100:
        return "the changer does not answer the table exchange: only the maker's changers (V20/V30, "
               "K5000, r2) keep tables (tester-sim plays one with " +
               std::string(kMakersChangerExample) + ")";
    case 5200:
        return "the status record has the wrong layout for this model (try --variant)";
    case 5300:
        return "the changer refused (RETRY/DENY) every request";
    case -1:
        return "no buffer for a multi-block read";
    default:
        return std::nullopt;
    }
}

// The K7 validator's own codes.
std::optional<std::string> k7Meaning(int code) {
    switch (code) {
    case 4001:
        return "no K7 validator answers at address 78 (tester-sim plays one only when its device file "
               "has a [k7] section, e.g. " +
               std::string(kK7Example) + ")";
    case 3001:
        return "the K7 validator does not answer SETUP";
    case 3004:
        return "the K7 validator sends no identification";
    case 3100:
        return "the K7 validator does not answer POLL";
    default:
        return std::nullopt;
    }
}

// The cashless reader's own codes.
std::optional<std::string> cashlessMeaning(int code) {
    switch (code) {
    case 3000:
        return "the cashless reader answered POLL unexpectedly";
    case 3001:
        return "the cashless reader does not answer";
    case 3002:
        return "the cashless reader answered unexpectedly";
    case 3100:
        return "the cashless reader does not answer POLL";
    case 1000:
        return "the cashless reader answered with another single byte";
    case 1100:
        return "the cashless reader answered with other data";
    default:
        return std::nullopt;
    }
}

// The changer's and bill validator's codes, and what any other failure is called.
std::string mdbMeaning(int code, const std::string& who) {
    switch (code) {
    case 3001:
        return "the changer does not answer";
    case 3004:
        return "the changer sends no identification";
    case 3100:
        return "the changer does not answer POLL";
    case 3200:
        return "the changer does not answer the payout command";
    case 3300:
        return "the changer does not answer COIN TYPE";
    case 4001:
        return "the bill validator does not answer";
    case 4004:
        return "the bill validator sends no identification";
    case 4100:
        return "the bill validator does not answer POLL";
    case 4200:
        return "the bill validator does not answer ESCROW";
    case 4300:
        return "the bill validator does not answer BILL TYPE";
    default:
        return who + " failed";
    }
}

std::string meaning(int code, Peer peer) {
    const std::string who = "the " + PeerName(peer);
    switch (code) {
    case 0:
        return "success";
    case 1:
        return who + " answered NAK";
    case 2:
        return who + " answered with another single byte";
    default:
        break;
    }
    std::optional<std::string> own;
    if (peer == Peer::ChangerTables) {
        own = tableExchangeMeaning(code);
    } else if (peer == Peer::K7) {
        own = k7Meaning(code);
    } else if (peer == Peer::CashlessReader) {
        own = cashlessMeaning(code);
    }
    return own ? *own : mdbMeaning(code, who);
}

} // namespace

std::string PortLabel(const link::PortMap& ports, const std::string& port) {
    const auto name = link::ParsePortName(port);
    if (!name || name->kind == link::PortName::Kind::Usb) {
        return port;
    }
    return port + " (" + link::ComDevicePath(ports, name->number) + ")";
}

std::string SessionResultText(int code, const link::PortMap& ports, const std::string& port, Peer peer) {
    const std::string label = PortLabel(ports, port);
    const std::string prefix = std::to_string(code) + ": ";
    if (code == link::kTesterMissing || code == link::kTesterNotAlive) {
        return prefix + "no Tester answers on " + label;
    }
    if (code >= 1001 && code <= 1004) {
        if (port.empty()) {
            return prefix + "no port: give --port or set Comport in the settings file";
        }
        const auto name = link::ParsePortName(port);
        if (port.front() != '/' && !name) {
            return prefix + port + " names no port (COM1..COM9, USB1 or a device path)";
        }
        if (name && name->kind == link::PortName::Kind::Usb) {
            return prefix + "no Tester on USB (" + port + ")";
        }
        const std::string device = name ? link::ComDevicePath(ports, name->number) : port;
        if (const std::string why = PortOpenProblem(device); !why.empty()) {
            return prefix + label + " cannot be opened: " + why;
        }
        if (code == 1001) {
            return prefix + label + " cannot be opened";
        }
        return prefix + label + " opened, but its line settings cannot be " + (code == 1004 ? "set" : "read");
    }
    return DeviceResultText(code, peer);
}

std::string DeviceResultText(int code, Peer peer) {
    return std::to_string(code) + ": " + meaning(code, peer);
}

ExitCode SessionExitCode(int code) {
    if (code == 0) {
        return ExitSuccess;
    }
    if (code == link::kTesterMissing || code == link::kTesterNotAlive) {
        return ExitTester;
    }
    if (mdb::AdapterMissing(code)) {
        return ExitPort;
    }
    return ExitDevice;
}

std::string PeerName(Peer peer) {
    switch (peer) {
    case Peer::Changer:
    case Peer::ChangerTables:
        return "changer";
    case Peer::BillValidator:
        return "bill validator";
    case Peer::CashlessReader:
        return "cashless reader";
    case Peer::K7:
        return "K7 validator";
    case Peer::Mdb:
        break;
    }
    return "device";
}

} // namespace tolvan::cli
