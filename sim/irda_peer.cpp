#include "sim/irda_peer.h"

#include "platform/json_writer.h"
#include "sim/monitor_traffic.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace tolvan::sim {
namespace {

constexpr std::uint8_t kEnq = 0x05; // control message
constexpr std::uint8_t kSoh = 0x81; // data message
constexpr std::uint8_t kAckType = 0x01;
constexpr std::uint8_t kNakType = 0x02;
constexpr std::uint8_t kStartType = 0x06;
constexpr std::uint8_t kStackType = 0x07;
constexpr std::uint8_t kFlags = 0x40;
constexpr std::uint8_t kStation = 0x01;
constexpr std::size_t kHeader = 8;
constexpr std::uint8_t kNakHeaderCheck = 0x01;
constexpr std::uint8_t kNakDataCheck = 0x02;
constexpr std::uint8_t kNakNoBuffer = 0x08; // the controller cannot take the message

// DDCMP and DEX share the block check.
void AppendCheck(std::vector<std::uint8_t>& out, std::size_t from) {
    const std::uint16_t crc = DexCrc({out.begin() + static_cast<std::ptrdiff_t>(from), out.end()});
    out.push_back(static_cast<std::uint8_t>(crc & 0xFFU));
    out.push_back(static_cast<std::uint8_t>(crc >> 8U));
}

bool CheckOk(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
    return DexCrc({bytes.begin() + static_cast<std::ptrdiff_t>(from),
                   bytes.begin() + static_cast<std::ptrdiff_t>(to)}) == 0;
}

std::vector<std::uint8_t> Control(std::uint8_t type, std::uint8_t flags, std::uint8_t response) {
    std::vector<std::uint8_t> out{kEnq, type, flags, response, 0x00, kStation};
    AppendCheck(out, 0);
    return out;
}

std::vector<std::uint8_t> Data(std::uint8_t response, std::uint8_t number,
                               const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out{kSoh,    static_cast<std::uint8_t>(data.size()), kFlags, response, number,
                                  kStation};
    AppendCheck(out, 0);
    const std::size_t from = out.size();
    out.insert(out.end(), data.begin(), data.end());
    AppendCheck(out, from);
    return out;
}

// The controller's reply to the application command: the command echoed with a status and its
// own fields, sized as a controller of this kind answers.
std::vector<std::uint8_t> Reply(std::uint8_t command, std::size_t size) {
    std::vector<std::uint8_t> data(size, 0x00);
    data[0] = 0x88;
    if (size > 1) {
        data[1] = command;
    }
    return data;
}

int FromBcd(std::uint8_t b) {
    return (b >> 4) * 10 + (b & 0x0F);
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> w;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') {
            ++i;
        }
        if (i > start) {
            w.push_back(line.substr(start, i - start));
        }
    }
    return w;
}

bool Number(std::string_view text, int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && value >= 0;
}

// The data-exchange records of a price list, one a line.
std::vector<std::string> Lines(std::span<const std::uint8_t> text) {
    std::vector<std::string> lines;
    std::string line;
    for (const std::uint8_t c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line.push_back(static_cast<char>(c));
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

constexpr std::array<std::string_view, 6> kKindNames{"start", "date", "confirm", "price", "list", "end"};
constexpr std::string_view kUsage = "error: usage: irda silent on|off | fail KIND [N] | refuse KIND [N] | "
                                    "misack KIND [N] | drop N | clear | ledger";

} // namespace

void IrdaPeer::receive(std::span<const std::uint8_t> bytes) {
    in_.insert(in_.end(), bytes.begin(), bytes.end());
    while (!in_.empty()) {
        if (in_[0] != kEnq && in_[0] != kSoh) {
            in_.erase(in_.begin()); // line noise before a message
            continue;
        }
        if (in_.size() < kHeader) {
            return;
        }
        if (!CheckOk(in_, 0, kHeader)) {
            ++checkErrors_;
            answer(nak(0, kNakHeaderCheck));
            in_.erase(in_.begin());
            continue;
        }
        std::size_t length = kHeader;
        if (in_[0] == kSoh) {
            length += static_cast<std::size_t>(in_[1] | ((in_[2] & 0x3FU) << 8U)) + 2;
        }
        if (in_.size() < length) {
            return;
        }
        const std::vector<std::uint8_t> message(in_.begin(),
                                                in_.begin() + static_cast<std::ptrdiff_t>(length));
        in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(length));
        frame(message);
    }
}

void IrdaPeer::frame(const std::vector<std::uint8_t>& message) {
    if (message[0] == kSoh) {
        dataMessage(message);
        return;
    }
    if (message[1] == kStartType) {
        ++starts_;
        answer(failing(Kind::Start) ? nak(0, kNakHeaderCheck) : Control(kStackType, kFlags, 0));
    }
    // ACKs of the controller's messages need no answer.
}

void IrdaPeer::dataMessage(const std::vector<std::uint8_t>& message) {
    const std::uint8_t number = message[4];
    if (!CheckOk(message, kHeader, message.size())) {
        ++checkErrors_;
        answer(nak(static_cast<std::uint8_t>(number - 1), kNakDataCheck));
        return;
    }
    const std::span<const std::uint8_t> data(message.begin() + kHeader, message.end() - 2);
    const std::uint16_t command = data.size() >= 2 ? static_cast<std::uint16_t>(data[0] << 8U | data[1]) : 0;
    const Kind kind = command == 0x77E0   ? Kind::Date
                      : command == 0x77E1 ? Kind::Confirmation
                      : command == 0x77E3 ? Kind::PriceStart
                      : command == 0x9900 ? Kind::PriceList
                                          : Kind::PriceEnd;
    if (failing(kind)) {
        answer(nak(static_cast<std::uint8_t>(number - 1), kNakDataCheck));
        return;
    }
    if (take(refuse_, kind)) {
        answer(nak(static_cast<std::uint8_t>(number - 1), kNakNoBuffer));
        return;
    }
    if (take(misack_, kind)) {
        answer(Control(kAckType, kFlags, static_cast<std::uint8_t>(number - 1))); // the one before
        return;
    }
    std::vector<std::uint8_t> reply = Control(kAckType, kFlags, number);
    std::vector<std::uint8_t> more;
    switch (kind) {
    case Kind::Date: // the clock: day, month, year, hour, minute, second in BCD from byte 7
    case Kind::Confirmation:
        if (data.size() >= 13) {
            std::array<char, 24> text{};
            std::snprintf(text.data(), text.size(), "%02d.%02d.%02d %02d:%02d:%02d", FromBcd(data[7]),
                          FromBcd(data[8]), FromBcd(data[9]), FromBcd(data[10]), FromBcd(data[11]),
                          FromBcd(data[12]));
            date_ = text.data();
        }
        more = kind == Kind::Date ? Data(number, 1, Reply(data[1], 21)) : Data(number, 2, Reply(data[1], 15));
        break;
    case Kind::PriceStart:
        more = Data(number, 3, Reply(data[1], 3));
        break;
    case Kind::PriceList:
        prices_ = Lines(data.subspan(2));
        break;
    default:
        break;
    }
    reply.insert(reply.end(), more.begin(), more.end());
    answer(std::move(reply));
}

std::vector<std::uint8_t> IrdaPeer::nak(std::uint8_t response, std::uint8_t reason) const {
    return Control(kNakType, static_cast<std::uint8_t>(kFlags | reason), response);
}

bool IrdaPeer::take(Counts& counts, Kind kind) {
    int& left = counts[static_cast<std::size_t>(kind)];
    if (left > 0) {
        --left;
        return true;
    }
    return false;
}

bool IrdaPeer::failing(Kind kind) {
    return take(fail_, kind);
}

void IrdaPeer::answer(std::vector<std::uint8_t> bytes) {
    if (silent_) {
        return;
    }
    const std::size_t drop = std::min(dropNext_, bytes.size());
    dropNext_ = 0;
    out_.insert(out_.end(), bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(drop));
}

std::size_t IrdaPeer::takeReady(std::span<std::uint8_t> buffer) {
    const std::size_t n = std::min(buffer.size(), out_.size());
    std::copy_n(out_.begin(), n, buffer.begin());
    out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

std::string IrdaPeer::ledgerJson() const {
    std::string list = "[";
    for (const auto& p : prices_) {
        list += (list.size() > 1 ? "," : "") + platform::JsonString(p);
    }
    list += "]";
    return platform::JsonObject{}
        .add("date", date_)
        .addRaw("prices", list)
        .add("starts", starts_)
        .add("checkErrors", checkErrors_)
        .str();
}

std::string IrdaPeer::execute(std::string_view line) {
    const auto w = Words(line);
    if (w.size() < 2 || w[0] != "irda") {
        return std::string(kUsage);
    }
    int n = 1;
    if (w[1] == "silent" && w.size() == 3 && (w[2] == "on" || w[2] == "off")) {
        silent_ = w[2] == "on";
        return "ok";
    }
    Counts* counts = w[1] == "fail"     ? &fail_
                     : w[1] == "refuse" ? &refuse_
                     : w[1] == "misack" ? &misack_
                                        : nullptr;
    if (counts != nullptr && (w.size() == 3 || (w.size() == 4 && Number(w[3], n)))) {
        const auto* it = std::find(kKindNames.begin(), kKindNames.end(), w[2]);
        if (it == kKindNames.end()) {
            return "error: irda " + std::string(w[1]) + " takes start, date, confirm, price, list or end";
        }
        (*counts)[static_cast<std::size_t>(it - kKindNames.begin())] = n;
        return "ok";
    }
    if (w[1] == "drop" && w.size() == 3 && Number(w[2], n)) {
        dropNext_ = static_cast<std::size_t>(n);
        return "ok";
    }
    if (w[1] == "clear" && w.size() == 2) {
        silent_ = false;
        dropNext_ = 0;
        fail_.fill(0);
        refuse_.fill(0);
        misack_.fill(0);
        return "ok";
    }
    if (w[1] == "ledger" && w.size() == 2) {
        return "ok " + ledgerJson();
    }
    return std::string(kUsage);
}

} // namespace tolvan::sim
