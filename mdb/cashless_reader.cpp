#include "mdb/cashless_reader.h"

#include "link/mdb_exchanges.h"
#include "link/tester_checks.h"
#include "link/tester_frames.h"
#include "link/tester_transfer.h"
#include "mdb/cashless_poll_items.h"
#include "platform/decimal_text.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

namespace tolvan::mdb {
namespace {

constexpr platform::Milliseconds kAfterFailure{500};
constexpr platform::Milliseconds kProbePause{50};
constexpr platform::Milliseconds kJustResetPause{100};
constexpr platform::Milliseconds kPollPause{50};
constexpr int kAttempts = 2;
constexpr std::size_t kConfigBytes = 9;
constexpr std::size_t kIdBytes = 30;

std::uint8_t high(long v) {
    return static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
std::uint8_t low(long v) {
    return static_cast<std::uint8_t>(v & 0xFF);
}
std::uint8_t bcd(int v) {
    return static_cast<std::uint8_t>(((v / 10) % 10) * 16 + v % 10);
}
// A price that does not parse counts as 0; "1.50" whatever the user's locale.
double priceValue(const std::string& text) {
    return platform::DecimalValue(text);
}

} // namespace

MdbAnswer CashlessReader::twice(std::span<const std::uint8_t> message, link::AnswerUse use) {
    MdbAnswer a;
    for (int i = 0; i < kAttempts && a.none(); ++i) {
        a = Exchange(bus_, message, use);
        if (a.none()) {
            bus_.clock().sleep(kAfterFailure);
        }
    }
    return a;
}

int CashlessReader::rule(const MdbAnswer& a) {
    if (a.none()) {
        return kCashlessNoAnswer;
    }
    if (a.ack()) {
        return 0;
    }
    if (a.single() && a.first() == 0xFF) {
        return 1;
    }
    return kCashlessOtherByte;
}

long CashlessReader::ScaledUnits(double amount) const {
    if (scaleFactor <= 0) {
        return -1;
    }
    const double units = amount * std::pow(10.0, decimalPlaces) / scaleFactor + 0.001;
    // A reader of many decimal places makes any amount huge: converted only within range.
    constexpr double kCeiling = 2147483648.0;
    if (!(units < kCeiling)) {
        return static_cast<long>(kCeiling);
    }
    return units < 0 ? -1 : static_cast<long>(units);
}

void CashlessReader::storeConfig(const MdbAnswer& a) {
    // The item's bytes follow its code.
    const auto d = a.data();
    ApplyReaderConfig(*this, {a.first(), {d.begin() + (d.empty() ? 0 : 1), d.end()}});
}

int CashlessReader::CashlessTesterCheck() {
    const int mode = bus_.link.tester.TesterReadMode;
    bus_.link.tester.TesterReadMode = 0;
    std::array<std::uint8_t, 1> answer{};
    const int n = link::TesterTransfer(bus_.link, link::frames::SessionStart(), answer);
    bus_.link.tester.TesterReadMode = mode;
    return n == 1 && (answer[0] == '.' || answer[0] == 'X') ? 0 : link::kTesterMissing;
}

int CashlessReader::CashlessProbe() {
    for (int i = 0; i < kAttempts; ++i) {
        if (!Exchange(bus_, {0x12}).none()) {
            return 0;
        }
        bus_.clock().sleep(kProbePause);
    }
    return kCashlessNoAnswer;
}

int CashlessReader::CashlessReset() {
    const MdbAnswer a = Exchange(bus_, {0x10}, link::AnswerUse::Ack);
    link::ForgetTakenEvents(bus_.link); // its next JUST RESET is not the last one sent again
    return AckResult(a, kCashlessNoAnswer);
}

int CashlessReader::CashlessPollJustReset() {
    bus_.clock().sleep(kJustResetPause);
    const MdbAnswer a = twice({0x12});
    if (a.none()) {
        return kCashlessNoAnswer;
    }
    return a.first() == kCashlessJustReset ? 0 : kCashlessOther;
}

int CashlessReader::CashlessSetupConfig() {
    const MdbAnswer a = twice({0x11, 0x00, 0x03, 0x10, 0x02, 0x01});
    if (static_cast<std::size_t>(a.result) >= kConfigBytes && a.first() == kCashlessConfigData) {
        storeConfig(a);
        return kCashlessWithData;
    }
    return rule(a);
}

int CashlessReader::pollFor(std::uint8_t first, std::size_t minBytes, bool config) {
    for (int i = 0; i < kAttempts; ++i) {
        bus_.clock().sleep(kPollPause);
        const MdbAnswer a = Exchange(bus_, {0x12});
        if (static_cast<std::size_t>(a.result) >= minBytes) {
            if (a.first() != first) {
                return kCashlessOtherByte;
            }
            if (config) {
                storeConfig(a);
            } else {
                peripheralId.assign(a.bytes.begin() + 1, a.bytes.begin() + a.result - 1);
            }
            return 0;
        }
        bus_.clock().sleep(kAfterFailure);
    }
    return kCashlessNoAnswer;
}

int CashlessReader::CashlessPollConfig() {
    return pollFor(kCashlessConfigData, kConfigBytes, true);
}

int CashlessReader::CashlessSetupPrices() {
    const std::array<double, 3> prices{priceValue(bus_.settings.Price1), priceValue(bus_.settings.Price2),
                                       priceValue(bus_.settings.Price3)};
    const long maxUnits = ScaledUnits(*std::max_element(prices.begin(), prices.end()));
    const long minUnits = ScaledUnits(*std::min_element(prices.begin(), prices.end()));
    if (maxUnits < 0 || minUnits < 0 || maxUnits > kCashlessMostUnits) {
        return kCashlessOther; // no scale factor from the reader yet, or prices it cannot carry
    }
    const MdbAnswer a = twiceAck({0x11, 0x01, high(maxUnits), low(maxUnits), high(minUnits), low(minUnits)});
    if (a.none()) {
        return kCashlessNoAnswer;
    }
    return a.ack() ? 0 : kCashlessOther;
}

int CashlessReader::CashlessRequestId() {
    std::vector<std::uint8_t> message{0x17, 0x00};
    for (const char c : std::string_view{"ZEK123456789012PROBEVMC"}) {
        message.push_back(static_cast<std::uint8_t>(c));
    }
    message.insert(message.end(), {0x00, 0x00, 0x00, 0x00, 0x00, 0x01});
    MdbAnswer a;
    for (int i = 0; i < kAttempts; ++i) {
        a = twice(message);
        if (static_cast<std::size_t>(a.result) >= kIdBytes) {
            if (a.first() != kCashlessPeripheralId) {
                return kCashlessOtherAnswer;
            }
            peripheralId.assign(a.bytes.begin() + 1, a.bytes.begin() + a.result - 1);
            return kCashlessWithData;
        }
        if (a.none() || a.ack() || (a.single() && a.first() == 0xFF)) {
            break;
        }
        bus_.clock().sleep(kAfterFailure); // another single byte: asked once more
    }
    return rule(a);
}

int CashlessReader::CashlessPollId() {
    return pollFor(kCashlessPeripheralId, kIdBytes, false);
}

int CashlessReader::CashlessEnableOptions() {
    const MdbAnswer a = twiceAck({0x17, 0x04, 0x00, 0x00, 0x00, 0x00});
    if (a.none()) {
        return kCashlessNoAnswer;
    }
    return a.first() == 0x00 ? 0 : kCashlessOther;
}

int CashlessReader::CashlessReaderEnable() {
    return rule(twiceAck({0x14, 0x01}));
}
int CashlessReader::CashlessReaderDisable() {
    return rule(twiceAck({0x14, 0x00}));
}
int CashlessReader::CashlessReaderCancel() {
    return rule(twiceAck({0x14, 0x02}));
}

int CashlessReader::CashlessVendRequest(double price, int item) {
    const long units = ScaledUnits(price);
    if (units < 0 || units > kCashlessMostUnits) {
        return kCashlessOther;
    }
    return rule(twiceAck({0x13, 0x00, high(units), low(units), high(item), low(item)}));
}

int CashlessReader::CashlessVendCancel() {
    return rule(twice({0x13, 0x01}));
}
int CashlessReader::CashlessVendSuccess() {
    // Another single byte is no answer to it: sent again, as the reader books the vend once.
    MdbAnswer a;
    for (int i = 0; i < kAttempts; ++i) {
        a = twiceAck({0x13, 0x02, 0x00, 0x01});
        if (!a.single() || a.ack() || a.first() == kMdbNak) {
            break;
        }
    }
    return rule(a);
}
int CashlessReader::CashlessVendFailure() {
    return rule(twiceAck({0x13, 0x03}));
}

int CashlessReader::CashlessSessionComplete() {
    MdbAnswer a;
    for (int i = 0; i < kAttempts; ++i) {
        a = Exchange(bus_, {0x13, 0x04});
        if (a.result == 2 && a.first() == kCashlessEndSession) {
            return 2;
        }
        // Another single byte is no answer to it: an END SESSION cut on the line reads as one.
        if (a.ack() || (a.single() && a.first() == kMdbNak)) {
            return rule(a);
        }
        if (a.none()) {
            bus_.clock().sleep(kAfterFailure);
        }
    }
    if (a.single() && a.first() == kCashlessEndSession) {
        return 2; // END SESSION sent again too, its checksum lost: the reader did end the session
    }
    return a.none() ? kCashlessNoAnswer : kCashlessOtherByte;
}

int CashlessReader::CashlessRevalue(double amount) {
    const long units = ScaledUnits(amount);
    if (units < 0) {
        return kCashlessOther;
    }
    revalueAmount = amount;
    const MdbAnswer a = twice({0x15, 0x00, high(units), low(units)});
    if (a.size() > 0 && a.first() == kCashlessRevalueApproved) {
        revalueTotal += amount;
        return 2;
    }
    if (a.size() > 0 && a.first() == kCashlessRevalueDenied) {
        return 2;
    }
    return rule(a);
}

int CashlessReader::CashlessWriteTimeDate() {
    const std::time_t t = std::chrono::system_clock::to_time_t(bus_.clock().wallNow());
    std::tm local{};
    localtime_r(&t, &local);
    return rule(twiceAck({0x17, 0x03, bcd(local.tm_year % 100), bcd(local.tm_mon + 1), bcd(local.tm_mday),
                          bcd(local.tm_hour), bcd(local.tm_min), bcd(local.tm_sec),
                          static_cast<std::uint8_t>(local.tm_wday), 0xFF, 0xFF, 0xFF}));
}

int CashlessReader::CashlessStartup() {
    if (const int r = CashlessReset(); r > 0) {
        return r;
    }
    readerState = 1;
    if (const int r = CashlessPollJustReset(); r > 0) {
        return r;
    }
    const int config = CashlessSetupConfig();
    if (config > 0 && config != kCashlessWithData) {
        return config;
    }
    readerState = 2;
    if (config == 0) {
        if (const int r = CashlessPollConfig(); r > 0) {
            return r;
        }
    }
    if (const int r = CashlessSetupPrices(); r > 0) {
        return r;
    }
    const int id = CashlessRequestId();
    if (id > 0 && id != kCashlessWithData) {
        return id;
    }
    if (id == 0) {
        if (const int r = CashlessPollId(); r > 0) {
            return r;
        }
    }
    if (readerLevel > 2) {
        if (const int r = CashlessEnableOptions(); r > 0) {
            return r;
        }
    }
    const int r = CashlessReaderEnable();
    if (r == 0) {
        readerState = 3;
    }
    return r;
}

int CashlessReader::CashlessFunds(int position) {
    const auto entry = [this](int i) {
        return i >= 0 && static_cast<std::size_t>(i) < pollData.size() ? pollData[static_cast<std::size_t>(i)]
                                                                       : -1;
    };
    const int hi = entry(position + 1);
    const int lo = entry(position + 2);
    if (hi < 0 || lo < 0) {
        sessionFunds = 0.0;
        return position + 1;
    }
    static constexpr std::array<double, 4> kDivisors{1, 10, 100, 1000};
    const double divisor =
        decimalPlaces >= 0 && decimalPlaces < 4 ? kDivisors[static_cast<std::size_t>(decimalPlaces)] : 10000;
    sessionFunds = (hi * 256 + lo) * static_cast<double>(scaleFactor) / divisor;
    return readerLevel > 1 ? position + 9 : position + 2;
}

} // namespace tolvan::mdb
