#include "sim/cashless_reader.h"

#include <algorithm>
#include <cmath>

namespace tolvan::sim {

namespace {
constexpr std::uint8_t kJustReset = 0x00;
constexpr std::uint8_t kConfigData = 0x01;
constexpr std::uint8_t kDisplayRequest = 0x02;
constexpr std::uint8_t kBeginSession = 0x03;
constexpr std::uint8_t kSessionCancel = 0x04;
constexpr std::uint8_t kVendApproved = 0x05;
constexpr std::uint8_t kVendDenied = 0x06;
constexpr std::uint8_t kEndSession = 0x07;
constexpr std::uint8_t kCancelled = 0x08;
constexpr std::uint8_t kPeripheralId = 0x09;
constexpr std::uint8_t kRevalueApproved = 0x0D;
constexpr std::uint8_t kRevalueDenied = 0x0E;
constexpr std::uint8_t kRevalueLimit = 0x0F;
constexpr std::uint8_t kDiagnosticResponse = 0xFF;
// The maker's age byte: low five bits all set = age confirmed.
constexpr std::uint8_t kAgeConfirmed = 0x1F;
constexpr std::uint8_t kAgeNotConfirmed = 0x0E;
constexpr unsigned kMostFunds = 65534;

unsigned Word(std::span<const std::uint8_t> d, std::size_t at) {
    return at + 1 < d.size() ? (unsigned{d[at]} << 8) | d[at + 1] : 0U;
}
} // namespace

CashlessReader::CashlessReader(CashlessSettings settings, Ledger& ledger)
    : MdbPeripheral(0x10, 2, "cashless"), settings_(std::move(settings)), ledger_(ledger) {
    powerUp();
}

void CashlessReader::powerUp() {
    // The VMC counts the funds once it took the BEGIN SESSION, and until it takes a JUST RESET.
    const auto queuedCode = [this](std::uint8_t code) {
        return std::any_of(queued().begin(), queued().end(),
                           [code](const auto& event) { return !event.empty() && event[0] == code; });
    };
    resetFunds_ =
        (queuedCode(kJustReset) ? resetFunds_ : 0) + (session_ && !queuedCode(kBeginSession) ? funds_ : 0);
    if (session_) {
        ledger_.fundsReturned(value(funds_)); // the card keeps what the session had not spent
    }
    clearEvents();
    state_ = State::Inactive;
    session_ = false;
    approved_ = 0;
    refund_ = 0;
    queueEvent({kJustReset});
}

double CashlessReader::value(unsigned scaled) const {
    return scaled * static_cast<double>(settings_.scaling) / std::pow(10.0, settings_.decimals);
}

double CashlessReader::queuedValue() const {
    double funds = 0;
    for (const auto& event : queued()) {
        if (!event.empty() && event[0] == kBeginSession) {
            funds += value(Word(event, 1));
        }
        if (event.size() == 1 && event[0] == kJustReset) {
            funds -= value(resetFunds_);
        }
    }
    return funds;
}

std::string CashlessReader::presentCard(double funds, bool adult) {
    if (state_ != State::Enabled) {
        return "the reader is not enabled by the VMC; card refused";
    }
    if (session_) {
        return "a session is open already";
    }
    if (settings_.scaling == 0) {
        return "the reader's scale factor is 0: it cannot report funds; card refused";
    }
    const double scaled = std::round(funds * std::pow(10.0, settings_.decimals) / settings_.scaling);
    if (scaled > kMostFunds) {
        return "funds beyond what the reader can report";
    }
    funds_ = static_cast<unsigned>(scaled);
    adult_ = adult;
    session_ = true;
    ledger_.fundsGranted(value(funds_));
    std::vector<std::uint8_t> event{kBeginSession};
    AppendWord(event, funds_);
    if (settings_.level >= 2) {
        // payment media id unknown, payment type "normal vend card", no payment data
        event.insert(event.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00});
    }
    queueEvent(event);
    return {};
}

std::string CashlessReader::removeCard() {
    if (!session_) {
        return "no session is open";
    }
    dropEvents(kSessionCancel); // the session ends once
    queueEvent({kSessionCancel});
    return {};
}

std::string CashlessReader::requestDisplay(std::string_view text) {
    std::vector<std::uint8_t> event{kDisplayRequest, 50}; // shown for 5 s
    AppendText(event, text, displayBytes_);
    queueEvent(event);
    return {};
}

MdbPeripheral::Reply CashlessReader::answer(std::uint8_t command, std::span<const std::uint8_t> data,
                                            platform::Milliseconds /*now*/) {
    switch (command) {
    case 0: // RESET
        powerUp();
        resetFunds_ = 0; // the VMC that sends it knows the session is over
        return {BusAnswer::Ack(), {}};
    case 1: // SETUP
        if (data.size() == 5 && data[0] == 0x00) {
            if (data[2] != 0 && data[3] != 0) {
                displayBytes_ = std::min<std::size_t>(std::size_t{data[2]} * data[3],
                                                      32); // MDB display data: 32 bytes at most
            }
            state_ = State::Disabled;
            std::vector<std::uint8_t> config{kConfigData, static_cast<std::uint8_t>(settings_.level)};
            AppendWord(config, settings_.country);
            config.insert(config.end(), {settings_.scaling, settings_.decimals, settings_.maxResponseSeconds,
                                         settings_.options});
            if (settings_.configWithSetup) {
                return Data(config);
            }
            queueEvent(config);
            return {BusAnswer::Ack(), {}};
        }
        if (data.size() == 5 && data[0] == 0x01) { // MAX/MIN PRICES
            return {BusAnswer::Ack(), {}};
        }
        return {};
    case 2: // POLL
        return pollReply({}, 1, 36);
    case 3:
        return vend(data);
    case 4: // READER
        if (data.size() != 1 || state_ == State::Inactive) {
            return {};
        }
        if (data[0] == 0x00) {
            state_ = State::Disabled;
        } else if (data[0] == 0x01) {
            state_ = State::Enabled;
        } else if (data[0] == 0x02) {
            queueEvent({kCancelled});
        } else {
            return {};
        }
        return {BusAnswer::Ack(), {}};
    case 5:
        return settings_.level >= 2 ? revalue(data) : Reply{};
    case 7:
        return expansion(data);
    default:
        return {};
    }
}

MdbPeripheral::Reply CashlessReader::vend(std::span<const std::uint8_t> data) {
    if (data.empty()) {
        return {};
    }
    switch (data[0]) {
    case 0x00: { // VEND REQUEST price item
        if (data.size() != 5) {
            return {};
        }
        const unsigned price = Word(data, 1);
        const bool ok =
            session_ && approved_ == 0 && refund_ == 0 && settings_.approveVends && price <= funds_;
        ledger_.vend(ok);
        if (ok) {
            approved_ = price;
            std::vector<std::uint8_t> event{kVendApproved};
            AppendWord(event, price);
            queueEvent(event);
        } else {
            queueEvent({kVendDenied});
        }
        return {BusAnswer::Ack(), {}};
    }
    case 0x01: // VEND CANCEL: an answer to the vend not yet sent is void
        approved_ = 0;
        refund_ = 0;
        dropEvents(kVendApproved);
        dropEvents(kVendDenied);
        return Data({kVendDenied});
    case 0x02: // VEND SUCCESS item
        if (approved_ != 0) {
            funds_ -= approved_;
            ledger_.fundsSpent(value(approved_));
            approved_ = 0;
        }
        if (refund_ != 0) { // the returned item is paid back onto the card
            funds_ += refund_;
            ledger_.fundsRefunded(value(refund_));
            refund_ = 0;
        }
        return {BusAnswer::Ack(), {}};
    case 0x03: // VEND FAILURE: the funds go back to the card
        approved_ = 0;
        refund_ = 0;
        return {BusAnswer::Ack(), {}};
    case 0x04: // SESSION COMPLETE
        if (session_) {
            ledger_.fundsReturned(value(funds_));
        }
        dropEvents(kSessionCancel); // asked for the session that ends here
        dropEvents(kBeginSession);  // a session that ends before the VMC took its start never began
        session_ = false;
        approved_ = 0;
        refund_ = 0;
        funds_ = 0;
        dropEvents(kVendApproved);
        dropEvents(kVendDenied);
        return Data({kEndSession});
    case 0x05: // CASH SALE
        return {BusAnswer::Ack(), {}};
    case 0x06:
        return negativeVend(data);
    default:
        return {};
    }
}

// NEGATIVE VEND REQUEST amount item: an item put back into the machine is paid onto the card once
// the VMC confirms it with VEND SUCCESS. Answered at once with VEND APPROVED or DENIED.
MdbPeripheral::Reply CashlessReader::negativeVend(std::span<const std::uint8_t> data) {
    if (data.size() != 5 || settings_.level < 2) {
        return {};
    }
    const unsigned amount = Word(data, 1);
    const bool ok =
        session_ && approved_ == 0 && refund_ == 0 && settings_.approveVends && funds_ + amount <= kMostFunds;
    if (!ok) {
        return Data({kVendDenied}, [this] { ledger_.negativeVend(false); });
    }
    std::vector<std::uint8_t> approved{kVendApproved};
    AppendWord(approved, amount);
    return Data(approved, [this, amount] {
        refund_ = amount;
        ledger_.negativeVend(true);
    });
}

MdbPeripheral::Reply CashlessReader::revalue(std::span<const std::uint8_t> data) {
    if (data.size() == 3 && data[0] == 0x00) { // REVALUE REQUEST amount
        const unsigned amount = Word(data, 1);
        // Only a card in a session can take the money.
        if (!session_ || revalued_ + amount > settings_.revalueLimit) {
            return Data({kRevalueDenied});
        }
        return Data({kRevalueApproved}, [this, amount] {
            revalued_ += amount;
            funds_ += amount;
            ledger_.fundsRevalued(value(amount));
        });
    }
    if (data.size() == 1 && data[0] == 0x01) { // REVALUE LIMIT REQUEST
        std::vector<std::uint8_t> d{kRevalueLimit};
        AppendWord(d, settings_.revalueLimit - std::min(revalued_, settings_.revalueLimit));
        return Data(d);
    }
    return {};
}

MdbPeripheral::Reply CashlessReader::expansion(std::span<const std::uint8_t> data) {
    if (data.empty()) {
        return {};
    }
    if (data[0] == 0x00 && data.size() == 30) { // REQUEST ID with the VMC's identification
        std::vector<std::uint8_t> id{kPeripheralId};
        AppendText(id, settings_.manufacturer, 3);
        AppendText(id, settings_.serial, 12);
        AppendText(id, settings_.model, 12);
        AppendWord(id, settings_.software);
        if (settings_.level >= 3) {
            AppendWord(id, settings_.features >> 16);
            AppendWord(id, settings_.features & 0xFFFFU);
        }
        if (settings_.idWithRequest) {
            return Data(id);
        }
        queueEvent(id);
        return {BusAnswer::Ack(), {}};
    }
    if (data[0] == 0x03) { // WRITE TIME/DATE
        return {BusAnswer::Ack(), {}};
    }
    if (data[0] == 0x04 && settings_.level >= 3 && data.size() == 5) { // OPTIONAL FEATURES ENABLED
        return {BusAnswer::Ack(), {}};
    }
    if (data[0] == 0xFF) {
        return diagnostics(data.subspan(1));
    }
    return {};
}

// DIAGNOSTICS with the maker's age query: 05 06 AGE "DRAVO" (or 06 06 AGE "DRAVS"). The card in the
// reader answers at the next POLL with FF, the query's two bytes, its age byte and the letters;
// without a card nothing follows the ACK. Other diagnostics are acknowledged only.
MdbPeripheral::Reply CashlessReader::diagnostics(std::span<const std::uint8_t> data) {
    const std::uint8_t lastLetter = data.size() == 8 && data[0] == 0x05 ? 'O' : 'S';
    const bool ageQuery = data.size() == 8 && (data[0] == 0x05 || data[0] == 0x06) && data[1] == 0x06 &&
                          data[3] == 'D' && data[4] == 'R' && data[5] == 'A' && data[6] == 'V' &&
                          data[7] == lastLetter;
    if (ageQuery && session_) {
        queueEvent({kDiagnosticResponse, data[0], 0x06, adult_ ? kAgeConfirmed : kAgeNotConfirmed, 'D', 'R',
                    'A', 'V', data[7]});
    }
    return {BusAnswer::Ack(), {}};
}

} // namespace tolvan::sim
