#include "monitor/analysis/mdb_meaning.h"

#include "platform/hex_text.h"

#include <array>

namespace tolvan::monitor::analysis {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kChanger = 0x08;
constexpr std::uint8_t kCashless = 0x10;
constexpr std::uint8_t kValidator = 0x30;
constexpr std::uint8_t kCashless2 = 0x60;

bool isCashless(std::uint8_t address) {
    return address == kCashless || address == kCashless2;
}

std::string hex(std::uint8_t b) {
    return "0x" + platform::HexByte(b, platform::HexCase::Lower);
}

unsigned word(Bytes b, std::size_t at) {
    return at + 1 < b.size() ? static_cast<unsigned>(b[at] << 8 | b[at + 1]) : 0U;
}

std::string commandName(std::uint8_t address, std::uint8_t command, Bytes data) {
    static constexpr std::array<const char*, 8> kChangerNames{
        "RESET", "SETUP", "TUBE STATUS", "POLL", "COIN TYPE", "DISPENSE", "", "EXPANSION"};
    static constexpr std::array<const char*, 8> kValidatorNames{
        "RESET", "SETUP", "SECURITY", "POLL", "BILL TYPE", "ESCROW", "STACKER", "EXPANSION"};
    static constexpr std::array<const char*, 8> kCashlessNames{"RESET",  "SETUP",   "POLL", "VEND",
                                                               "READER", "REVALUE", "",     "EXPANSION"};
    static constexpr std::array<const char*, 7> kVendNames{
        "VEND REQUEST",     "VEND CANCEL", "VEND SUCCESS",         "VEND FAILURE",
        "SESSION COMPLETE", "CASH SALE",   "NEGATIVE VEND REQUEST"};
    static constexpr std::array<const char*, 3> kReaderNames{"READER DISABLE", "READER ENABLE",
                                                             "READER CANCEL"};
    static constexpr std::array<const char*, 6> kChangerExpansion{
        "IDENTIFICATION", "FEATURE ENABLE",    "PAYOUT",
        "PAYOUT STATUS",  "PAYOUT VALUE POLL", "SEND DIAG STATUS"};
    const int sub = data.empty() ? -1 : data[0];
    if (address == kChanger) {
        if (command == 7 && sub >= 0 && sub < static_cast<int>(kChangerExpansion.size())) {
            return std::string("EXPANSION ") + kChangerExpansion.at(static_cast<std::size_t>(sub));
        }
        return kChangerNames.at(command);
    }
    if (address == kValidator) {
        return kValidatorNames.at(command);
    }
    if (isCashless(address)) {
        if (command == 1 && sub >= 0 && sub <= 1) {
            return sub == 0 ? "SETUP CONFIG DATA" : "SETUP MAX/MIN PRICES";
        }
        if (command == 3 && sub >= 0 && sub < static_cast<int>(kVendNames.size())) {
            return kVendNames.at(static_cast<std::size_t>(sub));
        }
        if (command == 4 && sub >= 0 && sub < static_cast<int>(kReaderNames.size())) {
            return kReaderNames.at(static_cast<std::size_t>(sub));
        }
        return kCashlessNames.at(command);
    }
    return {};
}

// The command's values worth reading: amounts and items.
std::string commandValues(const Exchange& e, Bytes data, const DeviceScales& scales) {
    if (e.address() == kChanger && e.command() == 5 && !data.empty()) {
        return " " + std::to_string(data[0] >> 4) + " of type " + std::to_string(data[0] & 0x0F);
    }
    if (e.address() == kValidator && e.command() == 5 && !data.empty()) {
        return data[0] == 0 ? " return" : " stack";
    }
    if (isCashless(e.address()) && e.command() == 3 && data.size() >= 5 && (data[0] == 0 || data[0] == 6)) {
        return " " + MoneyText(scales.cashless, word(data, 1)) + " item " + std::to_string(word(data, 3));
    }
    return {};
}

// A coin's or bill's value once the SETUP answer gave it, else its type.
std::string typeValue(const MoneyScale& s, unsigned type) {
    return s.known ? MoneyText(s, s.credits.at(type)) : "type " + std::to_string(type);
}

std::string changerEvents(Bytes a, const DeviceScales& scales) {
    static constexpr std::array<const char*, 14> kStatus{"",
                                                         "escrow request",
                                                         "payout busy",
                                                         "no credit",
                                                         "defective tube sensor",
                                                         "double arrival",
                                                         "acceptor unplugged",
                                                         "tube jam",
                                                         "ROM checksum error",
                                                         "coin routing error",
                                                         "changer busy",
                                                         "changer was reset",
                                                         "coin jam",
                                                         "possible credited coin removal"};
    const MoneyScale& s = scales.changer;
    std::string out;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!out.empty()) {
            out += ", ";
        }
        const std::uint8_t b = a[i];
        if ((b & 0x80) != 0 && i + 1 < a.size()) {
            const unsigned type = b & 0x0FU;
            out += std::to_string((b >> 4) & 0x07) + " coins " + typeValue(s, type) +
                   " paid out by hand from tube " + std::to_string(type) + " (" + std::to_string(a[++i]) +
                   " in tube)";
        } else if ((b & 0xC0) == 0x40 && i + 1 < a.size()) {
            const unsigned type = b & 0x0FU;
            const std::string coin = "coin " + typeValue(s, type);
            const std::string inTube = " (" + std::to_string(a[++i]) + " in tube)";
            switch ((b >> 4) & 0x03) {
            case 0:
                out += coin + " to cash box";
                break;
            case 1:
                out += coin;
                out += " to tube " + std::to_string(type);
                out += inTube;
                break;
            case 3:
                out += coin + " rejected";
                break;
            default:
                out += "unknown routing " + hex(b);
                break;
            }
        } else if ((b & 0xE0) == 0x20) {
            out += std::to_string(b & 0x1F) + " slugs";
        } else if (b > 0 && b < kStatus.size()) {
            out += kStatus.at(b);
        } else {
            out += "unknown event " + hex(b);
        }
    }
    return out;
}

std::string validatorEvents(Bytes a, const DeviceScales& scales) {
    static constexpr std::array<const char*, 8> kRouting{
        "stacked",      "in escrow",           "returned",
        "to recycler",  "rejected (disabled)", "to recycler by hand",
        "paid by hand", "moved to cash box"};
    static constexpr std::array<const char*, 13> kStatus{"",
                                                         "defective motor",
                                                         "sensor problem",
                                                         "validator busy",
                                                         "ROM checksum error",
                                                         "validator jammed",
                                                         "validator was reset",
                                                         "bill removed",
                                                         "cash box out of position",
                                                         "validator disabled",
                                                         "invalid escrow request",
                                                         "bill rejected",
                                                         "possible credited bill removal"};
    std::string out;
    for (const std::uint8_t b : a) {
        if (!out.empty()) {
            out += ", ";
        }
        if ((b & 0x80) != 0) {
            out += "bill " + typeValue(scales.validator, b & 0x0FU) + " " + kRouting.at((b >> 4) & 0x07U);
        } else if ((b & 0xE0) == 0x40) {
            out += std::to_string(b & 0x1F) + " attempts while disabled";
        } else if (b > 0 && b < kStatus.size()) {
            out += kStatus.at(b);
        } else {
            out += "unknown event " + hex(b);
        }
    }
    return out;
}

std::string cashlessEvents(Bytes a, const DeviceScales& scales) {
    const MoneyScale& s = scales.cashless;
    if (a.empty()) {
        return {};
    }
    switch (a[0]) {
    case 0x00:
        return "just reset";
    case 0x01:
        return a.size() >= 2 ? "reader config level " + std::to_string(a[1]) : "reader config";
    case 0x02:
        return "display request";
    case 0x03:
        return a.size() >= 3 ? "begin session funds " + MoneyText(s, word(a, 1)) : "begin session";
    case 0x04:
        return "session cancel request";
    case 0x05:
        return a.size() >= 3 ? "vend approved " + MoneyText(s, word(a, 1)) : "vend approved";
    case 0x06:
        return "vend denied";
    case 0x07:
        return "end session";
    case 0x08:
        return "cancelled";
    case 0x09:
        return "peripheral ID";
    case 0x0A:
        return a.size() >= 2 ? "malfunction " + hex(a[1]) : "malfunction";
    case 0x0B:
        return "command out of sequence";
    case 0x0D:
        return "revalue approved";
    case 0x0E:
        return "revalue denied";
    case 0x0F:
        return "revalue limit " + MoneyText(s, word(a, 1));
    case 0x11:
        return "time/date request";
    default:
        return "unknown event " + hex(a[0]);
    }
}

std::string answerMeaning(const Exchange& e, Bytes data, const DeviceScales& scales) {
    const bool poll = (e.address() == kChanger && e.command() == 3) ||
                      (e.address() == kValidator && e.command() == 3) ||
                      (isCashless(e.address()) && e.command() == 2);
    if (poll || (isCashless(e.address()) && (e.command() == 1 || e.command() == 3))) {
        if (e.address() == kChanger) {
            return changerEvents(data, scales);
        }
        if (e.address() == kValidator) {
            return validatorEvents(data, scales);
        }
        return cashlessEvents(data, scales);
    }
    if (e.command() == 1 && (e.address() == kChanger || e.address() == kValidator)) {
        const MoneyScale& s = e.address() == kChanger ? scales.changer : scales.validator;
        return "level " + std::to_string(data[0]) + ", scaling " + std::to_string(s.factor) + ", " +
               std::to_string(s.decimals) + " decimals";
    }
    if (e.address() == kChanger && e.command() == 2 && data.size() >= 2) {
        std::string out =
            "tube full " + platform::HexText(data.first(2), "", platform::HexCase::Lower) + ", counts";
        for (const std::uint8_t n : data.subspan(2)) {
            out += " " + std::to_string(n);
        }
        return out;
    }
    return platform::HexText(data, " ", platform::HexCase::Lower);
}

} // namespace

std::string MdbDeviceName(std::uint8_t address) {
    switch (address) {
    case kChanger:
        return "changer";
    case kCashless:
        return "cashless";
    case kValidator:
        return "bill validator";
    case kCashless2:
        return "cashless 2";
    default:
        return "device " + hex(address);
    }
}

std::string MdbCommandName(const Exchange& exchange, const ExchangeBytes& bytes) {
    const Bytes data =
        bytes.command.size() > 2 ? bytes.command.subspan(1, bytes.command.size() - 2) : Bytes{};
    return commandName(exchange.address(), exchange.command(), data);
}

std::string MdbMeaning(const Exchange& exchange, const ExchangeBytes& bytes, const DeviceScales& scales) {
    std::string out = MdbDeviceName(exchange.address()) + " ";
    const std::string name = MdbCommandName(exchange, bytes);
    if (name.empty()) {
        return out + "unknown command " + std::to_string(exchange.command());
    }
    out += name;
    if (bytes.command.size() < 2) {
        return out + ": command incomplete";
    }
    if (!ChecksumMatches(bytes.command)) {
        return out + ": command checksum error";
    }
    const Bytes data =
        bytes.command.size() > 2 ? bytes.command.subspan(1, bytes.command.size() - 2) : Bytes{};
    out += commandValues(exchange, data, scales);
    if (!exchange.answered()) {
        return out + ": no answer";
    }
    if (exchange.ack) {
        return out + ": ACK";
    }
    if (bytes.answer.size() == 1 && bytes.answer[0] == 0xFF && exchange.answerComplete) {
        return out + ": NAK";
    }
    if (!exchange.answerComplete) {
        return out + ": answer incomplete";
    }
    if (!ChecksumMatches(bytes.answer)) {
        return out + ": answer checksum error";
    }
    return out + ": " + answerMeaning(exchange, bytes.answer.first(bytes.answer.size() - 1), scales);
}

} // namespace tolvan::monitor::analysis
