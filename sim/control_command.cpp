#include "sim/control_command.h"

#include "platform/hex_text.h"
#include "sim/bill_validator.h"
#include "sim/cashless_reader.h"
#include "sim/coin_changer.h"
#include "sim/k7_validator.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace tolvan::sim {

namespace {

using Words = std::vector<std::string_view>;

Words Split(std::string_view line) {
    Words words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '\n') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

std::optional<int> Int(std::string_view word, int low, int high) {
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc{} || end != word.data() + word.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> Number(std::string_view word) {
    double value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc{} || end != word.data() + word.size() || !(value >= 0.0)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint8_t> HexByte(std::string_view word) {
    if (word.empty() || word.size() > 2 || word.find(' ') != std::string_view::npos) {
        return std::nullopt;
    }
    const auto bytes = platform::ParseHex(word.size() == 1 ? "0" + std::string(word) : std::string(word));
    if (!bytes) {
        return std::nullopt;
    }
    return bytes->front();
}

std::optional<CoinRoute> Route(std::string_view word) {
    if (word == "tube") {
        return CoinRoute::Tube;
    }
    if (word == "cashbox") {
        return CoinRoute::Cashbox;
    }
    if (word == "reject") {
        return CoinRoute::Reject;
    }
    return std::nullopt;
}

std::string Error(const std::string& why) {
    return "error: " + why;
}
std::string Done(const std::string& problem) {
    return problem.empty() ? "ok" : Error(problem);
}

template <typename T>
T* Device(ControlTarget& t, std::string_view name, std::string& problem) {
    T* d = t.bus.device<T>(name);
    if (d == nullptr) {
        problem = "there is no " + std::string(name) + " on the bus";
    }
    return d;
}

std::string Coin(ControlTarget& t, const Words& w, std::size_t at) {
    if (w.size() < at + 1 || w.size() > at + 2) {
        return Error("usage: coin TYPE [tube|cashbox|reject]");
    }
    const auto type = Int(w[at], 0, 15);
    if (!type) {
        return Error("coin type must be 0..15, not '" + std::string(w[at]) + "'");
    }
    std::optional<CoinRoute> route;
    if (w.size() == at + 2) {
        route = Route(w[at + 1]);
        if (!route) {
            return Error("route must be tube, cashbox or reject, not '" + std::string(w[at + 1]) + "'");
        }
    }
    std::string problem;
    if (auto* changer = Device<CoinChanger>(t, "changer", problem)) {
        return Done(changer->insertCoin(*type, route));
    }
    return Error(problem);
}

std::optional<std::uint8_t> K7Path(std::string_view word) {
    if (word == "L") {
        return kK7PathL;
    }
    if (word == "ML") {
        return kK7PathML;
    }
    if (word == "MR") {
        return kK7PathMR;
    }
    if (word == "R") {
        return kK7PathR;
    }
    return std::nullopt;
}

// k7 coin TYPE [cashbox|reject|L|ML|MR|R]
std::string K7Coin(ControlTarget& t, const Words& w) {
    if (w.size() < 3 || w.size() > 4) {
        return Error("usage: k7 coin TYPE [cashbox|reject|L|ML|MR|R]");
    }
    const auto type = Int(w[2], 0, 15);
    if (!type) {
        return Error("coin type must be 0..15, not '" + std::string(w[2]) + "'");
    }
    std::optional<CoinRoute> route;
    std::optional<std::uint8_t> path;
    if (w.size() == 4) {
        route = Route(w[3]);
        path = K7Path(w[3]);
        if (!route && !path) {
            return Error("route must be cashbox, reject or a sorting path L, ML, MR or R, not '" +
                         std::string(w[3]) + "'");
        }
    }
    std::string problem;
    if (auto* k7 = Device<K7Validator>(t, "k7", problem)) {
        return Done(k7->insertCoin(*type, route, path));
    }
    return Error(problem);
}

std::string TubeCommand(ControlTarget& t, const Words& w, bool fill) {
    const auto type = w.size() == 3 ? Int(w[1], 0, 15) : std::nullopt;
    const auto count = w.size() == 3 ? Int(w[2], 1, 255) : std::nullopt;
    if (!type || !count) {
        return Error(fill ? "usage: fill TYPE COUNT" : "usage: dispense TYPE COUNT (1..7)");
    }
    std::string problem;
    auto* changer = Device<CoinChanger>(t, "changer", problem);
    if (changer == nullptr) {
        return Error(problem);
    }
    return Done(fill ? changer->fillManually(*type, *count) : changer->dispenseManually(*type, *count));
}

std::string Card(ControlTarget& t, const Words& w) {
    std::string problem;
    auto* reader = Device<CashlessReader>(t, "cashless", problem);
    if (reader == nullptr) {
        return Error(problem);
    }
    if (w.size() == 2 && w[1] == "remove") {
        return Done(reader->removeCard());
    }
    const auto funds = w.size() == 2 || w.size() == 3 ? Number(w[1]) : std::nullopt;
    const bool adult = w.size() == 2 || w[2] == "adult";
    if (!funds || (w.size() == 3 && !adult && w[2] != "minor")) {
        return Error("usage: card FUNDS [adult|minor] (e.g. card 5.00) or card remove");
    }
    return Done(reader->presentCard(*funds, adult));
}

std::string Cashless(ControlTarget& t, const Words& w, std::string_view line) {
    std::string problem;
    auto* reader = Device<CashlessReader>(t, "cashless", problem);
    if (reader == nullptr) {
        return Error(problem);
    }
    if (w.size() == 2 && w[1] == "timedate") {
        reader->requestTimeDate();
        return "ok";
    }
    if (w.size() >= 2 && w[1] == "display") {
        const auto at = line.find("display") + 7;
        const auto text = line.substr(std::min(line.size(), at + 1));
        return Done(reader->requestDisplay(text));
    }
    if (w.size() == 3 && w[1] == "approve" && (w[2] == "yes" || w[2] == "no")) {
        reader->approveVends(w[2] == "yes");
        return "ok";
    }
    return Error("usage: cashless timedate | cashless display TEXT | cashless approve yes|no");
}

std::string Bill(ControlTarget& t, const Words& w) {
    const auto type = w.size() == 2 ? Int(w[1], 0, 15) : std::nullopt;
    if (!type) {
        return Error("usage: bill TYPE (0..15)");
    }
    std::string problem;
    if (auto* validator = Device<BillValidator>(t, "bill", problem)) {
        return Done(validator->insertBill(*type));
    }
    return Error(problem);
}

std::string Event(ControlTarget& t, const Words& w) {
    if (w.size() < 3) {
        return Error("usage: event DEVICE HEXBYTE...");
    }
    MdbPeripheral* device = t.bus.find(w[1]);
    if (device == nullptr) {
        return Error("there is no " + std::string(w[1]) + " on the bus");
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 2; i < w.size(); ++i) {
        const auto b = HexByte(w[i]);
        if (!b) {
            return Error("'" + std::string(w[i]) + "' is not a hexadecimal byte");
        }
        bytes.push_back(*b);
    }
    if (bytes.size() > 16) {
        return Error("an event has at most 16 bytes");
    }
    device->queueEvent(bytes);
    return "ok";
}

std::string Plug(ControlTarget& t, const Words& w, bool plugged) {
    if (w.size() != 2) {
        return Error(plugged ? "usage: replug tester|DEVICE" : "usage: unplug tester|DEVICE");
    }
    if (w[1] == "tester") {
        t.testerPlugged = plugged;
        return "ok";
    }
    return t.bus.setPlugged(w[1], plugged) ? "ok" : Error("there is no " + std::string(w[1]) + " on the bus");
}

// ftl deny N [after M] / ftl silence N [after M]: after M REQ TO SEND answered as usual, the
// changer refuses the next N file-transfer requests or leaves them unanswered.
// ftl status|measure D VALUE: byte D (1..30) of that record keeps VALUE; ftl clear drops them.
std::string FileTransfer(ControlTarget& t, const Words& w) {
    constexpr std::string_view kUsage =
        "usage: ftl deny|silence N [after M] | ftl status|measure D VALUE | ftl clear";
    std::string problem;
    auto* changer = Device<CoinChanger>(t, "changer", problem);
    if (changer == nullptr) {
        return Error(problem);
    }
    MakerTables& tables = changer->tables();
    if (w.size() == 2 && w[1] == "clear") {
        tables.clearRecordBytes();
        return "ok";
    }
    if ((w.size() == 3 || w.size() == 5) && (w[1] == "deny" || w[1] == "silence")) {
        const auto count = Int(w[2], 0, 1000);
        const auto after = w.size() == 5 && w[3] == "after" ? Int(w[4], 0, 100000) : std::optional<int>{0};
        if (!count || !after) {
            return Error(std::string(kUsage));
        }
        if (w[1] == "deny") {
            tables.denyNext(*count, *after);
        } else {
            tables.silenceNext(*count, *after);
        }
        return "ok";
    }
    if (w.size() == 4 && (w[1] == "status" || w[1] == "measure")) {
        const auto at = Int(w[2], 1, 30);
        const auto value = Int(w[3], 0, 255);
        if (!at || !value) {
            return Error(std::string(kUsage));
        }
        tables.setRecordByte(w[1] == "status" ? MakerTables::Record::Status
                                              : MakerTables::Record::Measurement,
                             *at, static_cast<std::uint8_t>(*value));
        return "ok";
    }
    return Error(std::string(kUsage));
}

std::string Reset(ControlTarget& t, const Words& w) {
    MdbPeripheral* device = w.size() == 2 ? t.bus.find(w[1]) : nullptr;
    if (device == nullptr) {
        return Error("usage: reset DEVICE (a device on the bus)");
    }
    device->powerUp();
    return "ok";
}

// cctalk coin N [PATH] | cctalk error CODE | cctalk fault silence|polls|checksum|short|lost [N]
std::string CcTalk(ControlTarget& t, const Words& w) {
    if (t.cctalk == nullptr) {
        return Error("there is no cctalk validator on the bus");
    }
    const std::size_t n = w.size();
    if (n >= 3 && n <= 4 && w[1] == "coin") {
        const auto coin = Int(w[2], 1, 16);
        const auto path = n == 4 ? Int(w[3], 1, 8) : std::nullopt;
        if (!coin || (n == 4 && !path)) {
            return Error("usage: cctalk coin COIN (1..16) [PATH (1..8)]");
        }
        return Done(t.cctalk->insertCoin(*coin, path));
    }
    if (n == 3 && w[1] == "error") {
        const auto code = Int(w[2], 0, 255);
        if (!code) {
            return Error("usage: cctalk error CODE (0..255)");
        }
        t.cctalk->errorEvent(static_cast<std::uint8_t>(*code));
        return "ok";
    }
    if (n >= 3 && n <= 4 && w[1] == "fault") {
        const std::pair<std::string_view, CcTalkFault> kinds[] = {{"silence", CcTalkFault::Silence},
                                                                  {"polls", CcTalkFault::SilentPolls},
                                                                  {"checksum", CcTalkFault::Checksum},
                                                                  {"short", CcTalkFault::Short},
                                                                  {"lost", CcTalkFault::Lost}};
        const auto* kind =
            std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& k) { return k.first == w[2]; });
        const auto count =
            n == 4 ? Int(w[3], 1, 255)
                   : std::optional<int>{kind != std::end(kinds) && kind->second == CcTalkFault::Lost ? 6 : 1};
        if (kind == std::end(kinds) || !count) {
            return Error("usage: cctalk fault silence|polls|checksum|short|lost [N]");
        }
        return Done(t.cctalk->arm(kind->second, *count));
    }
    if (n == 2 && w[1] == "reset") {
        t.cctalk->powerUp();
        return "ok";
    }
    return Error("usage: cctalk coin COIN [PATH] | cctalk error CODE | cctalk fault KIND [N] | cctalk reset");
}

// monitor late|noack|checksum [N] | monitor clear
std::string MonitorFault(ControlTarget& t, const Words& w) {
    if (t.monitorFaults == nullptr) {
        return Error("this Tester has no monitor stream");
    }
    if (w.size() == 2 && w[1] == "clear") {
        *t.monitorFaults = {};
        return "ok";
    }
    const auto count = w.size() == 3 ? Int(w[2], 1, 1000000) : std::optional<int>{1};
    int* counter = nullptr;
    if (w.size() >= 2 && w[1] == "late") {
        counter = &t.monitorFaults->late;
    } else if (w.size() >= 2 && w[1] == "noack") {
        counter = &t.monitorFaults->missingAck;
    } else if (w.size() >= 2 && w[1] == "checksum") {
        counter = &t.monitorFaults->checksum;
    }
    if (counter == nullptr || !count || w.size() > 3) {
        return Error("usage: monitor late|noack|checksum [N] | monitor clear");
    }
    *counter += *count;
    return "ok";
}

// fault KIND [next N | prob P] [after M] [at DEVICE] | fault clear | fault mode single|independent
std::string Fault(ControlTarget& t, const Words& w) {
    if (w.size() == 2 && w[1] == "clear") {
        t.faults.clear();
        return "ok";
    }
    if (w.size() == 3 && w[1] == "mode" && (w[2] == "single" || w[2] == "independent")) {
        t.faults.setMode(w[2] == "single" ? FaultMode::Single : FaultMode::Independent);
        return "ok";
    }
    const auto kind = w.size() >= 2 ? ParseFaultKind(w[1]) : std::nullopt;
    if (!kind) {
        return Error(
            "usage: fault silence|nak|checksum|drop|split|late|ack [next N | prob P] [after M] [at DEVICE] | "
            "fault clear | fault mode single|independent");
    }
    FaultPlan::Rule rule{*kind, 1, 0.0, std::nullopt};
    for (std::size_t i = 2; i < w.size(); i += 2) {
        if (i + 1 >= w.size()) {
            return Error("'" + std::string(w[i]) + "' needs a value");
        }
        if (w[i] == "next") {
            const auto n = Int(w[i + 1], 1, 1000000);
            if (!n) {
                return Error("next needs a count of messages, 1 or more");
            }
            rule.remaining = *n;
        } else if (w[i] == "prob") {
            const auto p = Number(w[i + 1]);
            if (!p || *p > 1.0) {
                return Error("prob needs a probability from 0 to 1");
            }
            rule.remaining = -1;
            rule.probability = *p;
        } else if (w[i] == "at") {
            const MdbPeripheral* device = t.bus.find(w[i + 1]);
            if (device == nullptr) {
                return Error("there is no " + std::string(w[i + 1]) + " on the bus");
            }
            rule.address = device->baseAddress();
        } else if (w[i] == "after") {
            const auto m = Int(w[i + 1], 0, 1000000);
            if (!m) {
                return Error("after needs a count of messages, 0 or more");
            }
            rule.after = *m;
        } else {
            return Error("unknown fault option '" + std::string(w[i]) + "'");
        }
    }
    t.faults.add(rule);
    return "ok";
}

} // namespace

std::string_view ControlHelp() {
    return "coin TYPE [tube|cashbox|reject] | escrow | dispense TYPE N | fill TYPE N | bill TYPE | "
           "card FUNDS [adult|minor] | card remove | cashless timedate | cashless display TEXT | "
           "cashless approve yes|no | k7 coin TYPE [cashbox|reject|L|ML|MR|R] | "
           "cctalk coin COIN [PATH] | cctalk error CODE | cctalk fault silence|polls|checksum|short|lost [N] "
           "| "
           "cctalk reset | event DEVICE HEX... | unplug tester|DEVICE | replug tester|DEVICE | "
           "reset DEVICE | fault KIND [next N | prob P] [after M] [at DEVICE] | fault clear | fault mode "
           "single|independent | "
           "ftl deny|silence N [after M] | ftl status|measure D VALUE | ftl clear | "
           "monitor late|noack|checksum [N] | monitor clear | ledger | stop | help";
}

std::string RunControlCommand(std::string_view line, ControlTarget target) {
    const Words w = Split(line);
    if (w.empty() || w.front().front() == '#') {
        return "ok";
    }
    const std::string_view verb = w.front();
    if (verb == "coin") {
        return Coin(target, w, 1);
    }
    if (verb == "k7" && w.size() >= 2 && w[1] == "coin") {
        return K7Coin(target, w);
    }
    if (verb == "escrow" && w.size() == 1) {
        std::string problem;
        if (auto* changer = Device<CoinChanger>(target, "changer", problem)) {
            changer->pressEscrowLever();
            return "ok";
        }
        return Error(problem);
    }
    if (verb == "dispense" || verb == "fill") {
        return TubeCommand(target, w, verb == "fill");
    }
    if (verb == "bill") {
        return Bill(target, w);
    }
    if (verb == "card") {
        return Card(target, w);
    }
    if (verb == "cashless") {
        return Cashless(target, w, line);
    }
    if (verb == "cctalk") {
        return CcTalk(target, w);
    }
    if (verb == "event") {
        return Event(target, w);
    }
    if (verb == "unplug" || verb == "replug") {
        return Plug(target, w, verb == "replug");
    }
    if (verb == "ftl") {
        return FileTransfer(target, w);
    }
    if (verb == "reset") {
        return Reset(target, w);
    }
    if (verb == "fault") {
        return Fault(target, w);
    }
    if (verb == "monitor") {
        return MonitorFault(target, w);
    }
    if (verb == "ledger" && w.size() == 1) {
        return "ok " + target.bus.ledger().json();
    }
    if ((verb == "stop" || verb == "quit") && w.size() == 1) {
        target.stop = true;
        return "ok";
    }
    if (verb == "help") {
        return "ok " + std::string(ControlHelp());
    }
    return Error("unknown command '" + std::string(line.substr(0, 60)) + "'; try help");
}

} // namespace tolvan::sim
