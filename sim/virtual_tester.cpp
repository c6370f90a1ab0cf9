#include "sim/virtual_tester.h"

#include "platform/hex_text.h"
#include "sim/bill_validator.h"
#include "sim/cashless_reader.h"
#include "sim/coin_changer.h"
#include "sim/coin_hopper.h"
#include "sim/control_command.h"
#include "sim/k7_validator.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

namespace tolvan::sim {

namespace {
constexpr std::uint8_t kCheck = 0x85;
constexpr std::uint8_t kAck = 0x86;
constexpr std::uint8_t kMdb = 0x88;
constexpr std::uint8_t kCcTalk = 0x8D;
constexpr std::uint8_t kWakeUp = 0x8F;
constexpr std::uint8_t kQuery = 0x90;
constexpr std::uint8_t kMode = 0x94;
constexpr std::uint8_t kMonitorEnd = 0x80;
constexpr std::uint8_t kBdvAnswer = 0x81;
constexpr std::uint8_t kMonitorSerialLow = 0x8E;
constexpr std::uint8_t kMonitorControl = 0x91;
constexpr std::uint8_t kMonitorMdbLow = 0x92;
constexpr std::uint8_t kMonitorMdbHigh = 0x93;
constexpr std::uint8_t kMonitorSerialHigh = 0x97;
constexpr std::uint8_t kMonitorBdv = 0x98;
constexpr std::uint8_t kMonitorDex = 0x99;
// Records queued ahead in one go at most; a clock that jumps further skips the rest.
constexpr std::size_t kMonitorBurst = 200000;

using platform::HexByte;
} // namespace

VirtualTester::VirtualTester(platform::Clock& clock, SimConfig config, LogSink log)
    : clock_(clock), settings_(config.tester), timing_(config.tester.timing), log_(std::move(log)),
      parser_(config.tester.frameGap), faults_(config.tester.seed) {
    faults_.setMode(config.tester.faultMode);
    if (config.changer) {
        bus_.attach(std::make_unique<CoinChanger>(*config.changer, bus_.ledger()));
    }
    if (config.cashless) {
        bus_.attach(std::make_unique<CashlessReader>(*config.cashless, bus_.ledger()));
    }
    if (config.billValidator) {
        bus_.attach(std::make_unique<BillValidator>(*config.billValidator, bus_.ledger()));
    }
    if (config.k7) {
        bus_.attach(std::make_unique<K7Validator>(*config.k7, bus_.ledger()));
    }
    if (config.cctalk) {
        ccTalkEcho_ = config.cctalk->echo;
        ccTalk_.emplace(*config.cctalk, bus_.ledger());
    }
    if (config.hopper) {
        bus_.attach(
            std::make_unique<CoinHopper>(*config.hopper, bus_.device<CoinChanger>("changer"), bus_.ledger()));
    }
}

void VirtualTester::complain(const std::string& text) const {
    if (log_) {
        log_(text);
    }
}

void VirtualTester::receive(std::span<const std::uint8_t> bytes) {
    const std::scoped_lock lock(mutex_);
    const auto frames = parser_.feed(bytes, clock_.now(), [this](const std::string& t) { complain(t); });
    for (const auto& frame : frames) {
        if (plugged_) {
            handle(frame, frame.data.size() + 2);
        }
    }
}

void VirtualTester::startMonitor(MonitorBus bus) {
    monitor_.emplace(bus, bus_, monitorFaults_);
    monitorQueued_ = 0;
    monitorNext_ = std::chrono::duration_cast<std::chrono::microseconds>(clock_.now());
}

void VirtualTester::monitorOff(std::size_t frameBytes) {
    // Records still on their way are dropped; the "." follows what was already sent.
    const auto now = clock_.now();
    long long dropped = 0;
    while (!out_.empty() && out_.back().at > now) {
        out_.pop_back();
        ++dropped;
    }
    if (monitor_) {
        complain("monitor off: " + std::to_string(monitorQueued_ - dropped / 3) + " records streamed");
    }
    monitor_.reset();
    reply('.', frameBytes);
}

void VirtualTester::pumpMonitor() {
    if (!monitor_) {
        return;
    }
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(clock_.now());
    std::size_t queued = 0;
    while (monitorNext_ <= now) {
        if (queued > kMonitorBurst) {
            monitorNext_ = now;
            break;
        }
        for (const TimedRecord& r : monitor_->nextExchange(clock_.now())) {
            monitorNext_ += r.gap / settings_.monitorRate;
            const auto at = std::chrono::duration_cast<platform::Milliseconds>(monitorNext_);
            for (const std::uint8_t b : r.bytes) {
                out_.push_back({std::max(at, out_.empty() ? at : out_.back().at), b});
            }
            ++queued;
            ++monitorQueued_;
        }
    }
}

std::size_t VirtualTester::takeReady(std::span<std::uint8_t> out) {
    const std::scoped_lock lock(mutex_);
    pumpMonitor();
    const auto now = clock_.now();
    if (const auto b = bdv_.take(now)) {
        out_.push_back({std::max(now, out_.empty() ? now : out_.back().at), *b});
    }
    std::size_t n = 0;
    while (n < out.size() && !out_.empty() && out_.front().at <= now) {
        out[n++] = out_.front().byte;
        out_.pop_front();
    }
    return n;
}

std::optional<platform::Milliseconds> VirtualTester::nextReadyAt() const {
    const std::scoped_lock lock(mutex_);
    if (out_.empty()) {
        if (monitor_) {
            return std::chrono::ceil<platform::Milliseconds>(monitorNext_);
        }
        if (const auto due = bdv_.nextAt()) {
            return std::max(*due, clock_.now());
        }
        return std::nullopt;
    }
    return out_.front().at;
}

void VirtualTester::discardReady() {
    const std::scoped_lock lock(mutex_);
    const auto now = clock_.now();
    while (!out_.empty() && out_.front().at <= now) {
        out_.pop_front();
    }
}

void VirtualTester::emit(std::chrono::microseconds offset, std::uint8_t byte) {
    const auto ms = std::chrono::ceil<platform::Milliseconds>(offset);
    auto at = clock_.now() + ms;
    // The link keeps the byte order even when a later byte was scheduled sooner.
    if (!out_.empty() && out_.back().at > at) {
        at = out_.back().at;
    }
    out_.push_back({at, byte});
}

void VirtualTester::reply(std::uint8_t byte, std::size_t frameBytes) {
    emit(timing_.testerBytes(frameBytes + 1), byte);
}

void VirtualTester::handle(const TesterFrame& frame, std::size_t frameBytes) {
    const auto first = frame.data.empty() ? -1 : int{frame.data.front()};
    // 98 starts BDP when it follows 91 01, else BDV-SV.
    const bool afterSessionOpen = std::exchange(sessionOpened_, false);
    switch (frame.command) {
    case kCheck:
        if (frame.data == std::vector<std::uint8_t>{0x44, 0x04, 0x40, 0xC0}) {
            bdv_.start(clock_.now()); // the BDV simulator mode: the changer's bytes are forwarded
        }
        reply(settings_.checkReply, frameBytes);
        return;
    case kBdvAnswer:
        if (frame.data.size() == 1) {
            bdv_.answer(frame.data.front(), clock_.now());
        }
        return;
    case kMode:
    case kWakeUp:
        reply(settings_.checkReply, frameBytes);
        return;
    case kQuery:
        if (first == 0x01) {
            reply(settings_.firmwareMajor, frameBytes);
            reply(settings_.firmwareMinor, frameBytes);
        } else if (first == 0x00 && settings_.displayType != 0) {
            reply(settings_.displayType, frameBytes);
        } else {
            reply(settings_.checkReply, frameBytes);
        }
        return;
    case kAck:
        if (faults_.draw(lastAddress_, {FaultKind::Ack})) {
            bus_.noAnswer(); // the ACK is lost: the peripheral sends the same answer again
        } else {
            bus_.acknowledge();
        }
        return;
    case kMdb:
        mdbMessage(frame, frameBytes);
        return;
    case kCcTalk:
        ccTalkMessage(frame, frameBytes);
        return;
    case kMonitorMdbLow:
    case kMonitorMdbHigh:
        startMonitor(MonitorBus::Mdb);
        return;
    case kMonitorSerialLow:
        startMonitor(settings_.monitorSerialIsJvi ? MonitorBus::Jvi : MonitorBus::CcTalk);
        return;
    case kMonitorSerialHigh:
        startMonitor(MonitorBus::Jvi); // 4800 baud is JVI's alone
        return;
    case kMonitorBdv:
        startMonitor(afterSessionOpen ? MonitorBus::Bdp : MonitorBus::Bdv);
        return;
    case kMonitorDex:
        startMonitor(MonitorBus::Dex);
        return;
    case kMonitorControl:
        if (first < 0) {
            monitorOff(frameBytes);
        } else {
            reply('.', frameBytes); // 91 00 at the monitor's open, 91 01 at its end and before DEX/BDP
            sessionOpened_ = first == 0x01;
        }
        return;
    case kMonitorEnd:
        reply('.', frameBytes);
        return;
    default:
        complain("Tester command " + HexByte(frame.command) + " is not emulated; no answer");
        return;
    }
}

void VirtualTester::mdbMessage(const TesterFrame& frame, std::size_t frameBytes) {
    if (frame.data.empty()) {
        complain("MDB message without an address byte; no answer");
        return;
    }
    const std::uint8_t address = frame.data.front();
    std::vector<std::uint8_t> message = frame.data;
    message.push_back(MdbChecksum(frame.data));

    lastAddress_ = address;
    const bool independent = faults_.mode() == FaultMode::Independent;
    const auto before = faults_.draw(address, {FaultKind::Silence, FaultKind::Nak});
    BusAnswer answer;
    if (before == FaultKind::Nak) {
        answer = BusAnswer::Nak();
    } else if (!before) {
        answer = bus_.send(message, clock_.now());
    }
    if (before) {
        bus_.noAnswer(); // an ACK now reaches nobody: the peripheral did not answer this message
    }
    if (answer.silent()) {
        return;
    }
    // By default one fault at most per message: a damaged answer that is also cut on the link
    // would leave the PC unable to tell whether the Tester acknowledged it.
    const bool damaged =
        answer.bytes.size() > 1 && (independent || !before) && faults_.draw(address, {FaultKind::Checksum});
    if (damaged) {
        answer.bytes.back() = static_cast<std::uint8_t>(answer.bytes.back() ^ 0x5AU);
    }
    const bool autoAck = settings_.firmwareMajor * 10 + settings_.firmwareMinor > 26;
    if (autoAck && answer.bytes.size() > 1 &&
        MdbChecksum(std::span(answer.bytes).first(answer.bytes.size() - 1)) == answer.bytes.back()) {
        bus_.acknowledge();
    }

    // Each bus byte reaches the PC as (flag, data); the flag marks the byte with the mode bit.
    std::vector<std::uint8_t> pairs;
    for (std::size_t i = 0; i < answer.bytes.size(); ++i) {
        pairs.push_back(i + 1 == answer.bytes.size() ? 1 : 0);
        pairs.push_back(answer.bytes[i]);
    }
    const auto drawn = [&](FaultKind kind) { return faults_.draw(address, {kind}).has_value(); };
    bool drop = false;
    bool split = false;
    bool late = false;
    if (independent) {
        drop = drawn(FaultKind::Drop);
        split = drawn(FaultKind::Split);
        late = drawn(FaultKind::Late);
    } else if (!before && !damaged) {
        const auto link = faults_.draw(address, {FaultKind::Drop, FaultKind::Split, FaultKind::Late});
        drop = link == FaultKind::Drop;
        split = link == FaultKind::Split;
        late = link == FaultKind::Late;
    }
    if (drop) {
        pairs.pop_back();
    }
    const auto start =
        timing_.testerBytes(frameBytes) + timing_.mdbBytes(message.size()) + timing_.response();
    std::chrono::microseconds extra{0};
    if (late) {
        extra = settings_.latePause;
    }
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (split && i == pairs.size() / 2) {
            extra += settings_.splitPause;
        }
        emit(start + timing_.mdbBytes(i / 2 + 1) + timing_.testerBytes(i + 1) + extra, pairs[i]);
    }
}

void VirtualTester::ccTalkMessage(const TesterFrame& frame, std::size_t frameBytes) {
    // The bus is a single wire: the Tester hears the message it sends, then the validator.
    std::vector<std::uint8_t> heard;
    switch (ccTalkEcho_) {
    case CcTalkEcho::Message:
        heard = frame.data;
        break;
    case CcTalkEcho::Frame:
        heard.push_back(kCcTalk);
        heard.insert(heard.end(), frame.data.begin(), frame.data.end());
        break;
    default: {
        const std::size_t tail = ccTalkEcho_ == CcTalkEcho::Last4   ? 4
                                 : ccTalkEcho_ == CcTalkEcho::Last3 ? 3
                                 : ccTalkEcho_ == CcTalkEcho::Last2 ? 2
                                                                    : 1;
        heard.assign(frame.data.end() - static_cast<std::ptrdiff_t>(std::min(tail, frame.data.size())),
                     frame.data.end());
        break;
    }
    }
    if (ccTalk_) {
        const auto answer = ccTalk_->answer(frame.data);
        heard.insert(heard.end(), answer.begin(), answer.end());
    }
    const auto start = timing_.testerBytes(frameBytes);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        emit(start + timing_.mdbBytes(i + 1) + timing_.testerBytes(i + 1), heard[i]);
    }
}

std::string VirtualTester::execute(std::string_view line) {
    const std::scoped_lock lock(mutex_);
    if (line.rfind("bdv ", 0) == 0) {
        return bdvCommand(line);
    }
    ControlTarget target{bus_, faults_, plugged_, stop_, ccTalk_ ? &*ccTalk_ : nullptr, &monitorFaults_};
    const bool wasPlugged = plugged_;
    std::string result = RunControlCommand(line, target);
    if (wasPlugged && !plugged_) {
        // Without power the Tester forgets monitor mode; after a replug it waits for a start command.
        out_.clear();
        parser_.clear();
        monitor_.reset();
    }
    return result;
}

std::string VirtualTester::bdvCommand(std::string_view line) {
    if (line == "bdv ledger") {
        return "ok " + bdv_.json();
    }
    if (line.rfind("bdv fault ", 0) == 0) {
        return bdvFault(line.substr(std::string_view("bdv fault ").size()));
    }
    int units = 0;
    const std::string_view value = line.substr(std::min(line.size(), std::string_view("bdv coin ").size()));
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), units);
    if (line.rfind("bdv coin ", 0) != 0 || ec != std::errc{} || end != value.data() + value.size() ||
        units <= 0) {
        return "error: usage: bdv coin UNITS | bdv ledger | bdv fault silence|unheard [N]";
    }
    bdv_.coin(units);
    return "ok";
}

// silence|unheard [N]: N command bytes (default 1) of 1..255.
std::string VirtualTester::bdvFault(std::string_view words) {
    const std::size_t space = words.find(' ');
    const std::string_view kind = words.substr(0, space);
    int count = 1;
    if (space != std::string_view::npos) {
        const std::string_view n = words.substr(space + 1);
        const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), count);
        if (ec != std::errc{} || end != n.data() + n.size()) {
            count = 0;
        }
    }
    if ((kind != "silence" && kind != "unheard") || count < 1 || count > 255) {
        return "error: usage: bdv fault silence|unheard [N (1..255)]";
    }
    bdv_.arm(kind == "silence" ? BdvFault::Silence : BdvFault::Unheard, count);
    return "ok";
}

BdvChanger VirtualTester::bdvChanger() const {
    const std::scoped_lock lock(mutex_);
    return bdv_;
}

Ledger VirtualTester::ledger() const {
    const std::scoped_lock lock(mutex_);
    return bus_.ledger();
}

double VirtualTester::queuedMoney(std::string_view device) const {
    const std::scoped_lock lock(mutex_);
    return bus_.queuedValue(device);
}

std::string VirtualTester::ledgerJson() const {
    const std::scoped_lock lock(mutex_);
    return bus_.ledger().json();
}

bool VirtualTester::stopRequested() const {
    const std::scoped_lock lock(mutex_);
    return stop_;
}

} // namespace tolvan::sim
