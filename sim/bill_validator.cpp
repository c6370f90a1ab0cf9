#include "sim/bill_validator.h"

#include <algorithm>
#include <cmath>

namespace tolvan::sim {

namespace {
constexpr std::uint8_t kStacked = 0x80;
constexpr std::uint8_t kEscrowPosition = 0x90;
constexpr std::uint8_t kReturned = 0xA0;
constexpr std::uint8_t kDisabledRejected = 0xC0;
constexpr std::uint8_t kJustReset = 0x06;
constexpr std::uint8_t kInvalidEscrow = 0x0A;

std::uint8_t Routed(std::uint8_t routing, int type) {
    return static_cast<std::uint8_t>(routing | type);
}
} // namespace

BillValidator::BillValidator(BillValidatorSettings settings, Ledger& ledger)
    : MdbPeripheral(0x30, 3, "bill"), settings_(std::move(settings)), ledger_(ledger),
      stacked_(settings_.stacked) {
    if (settings_.credits.size() > 16) {
        settings_.credits.resize(16);
    }
    powerUp();
}

void BillValidator::powerUp() {
    // A bill the VMC sent to the stacker is in the stacker whether or not its STACKED event came:
    // the VMC that reads the stacker back finds it. Other queued money is thrown away.
    double voided = queuedValue();
    if (escrowStacked_) {
        const auto& q = queued();
        const bool queuedStill = std::any_of(q.begin(), q.end(), [this](const std::vector<std::uint8_t>& e) {
            return e.size() == 1 && e[0] == Routed(kStacked, *escrowStacked_);
        });
        if (queuedStill) {
            voided -= value(*escrowStacked_);
            ledger_.billAwaitingReadBack(value(*escrowStacked_));
        }
        escrowStacked_.reset();
    }
    ledger_.eventsVoided(voided);
    clearEvents();
    if (inEscrow_) {
        ledger_.billReturned(*inEscrow_); // a reset hands the escrowed bill back
        inEscrow_.reset();
    }
    billEnable_ = 0;
    escrowEnable_ = 0;
    queueEvent({kJustReset});
}

bool BillValidator::known(int type) const {
    return type >= 0 && static_cast<std::size_t>(type) < settings_.credits.size() &&
           settings_.credits[static_cast<std::size_t>(type)] != 0;
}

double BillValidator::value(int type) const {
    return known(type) ? settings_.credits[static_cast<std::size_t>(type)] * settings_.scaling /
                             std::pow(10.0, settings_.decimals)
                       : 0.0;
}

double BillValidator::queuedValue() const {
    double value = 0;
    for (const auto& event : queued()) {
        if (event.size() == 1 && (event[0] & 0xF0U) == kStacked) {
            value += this->value(event[0] & 0x0F);
        }
    }
    return value;
}

std::string BillValidator::insertBill(int type) {
    if (!known(type)) {
        return "the bill validator has no bill type " + std::to_string(type);
    }
    if (inEscrow_) {
        return "bill type " + std::to_string(*inEscrow_) + " still waits in escrow";
    }
    const unsigned bit = 1U << static_cast<unsigned>(type);
    if ((billEnable_ & bit) == 0) {
        ledger_.billReturned(type);
        queueEvent({Routed(kDisabledRejected, type)});
    } else if (stacked_ >= settings_.stackerCapacity) {
        ledger_.billReturned(type);
        queueEvent({Routed(kReturned, type)});
    } else if (settings_.escrow && (escrowEnable_ & bit) != 0) {
        inEscrow_ = type;
        ledger_.billEscrowed(type);
        queueEvent({Routed(kEscrowPosition, type)});
    } else {
        ++stacked_;
        ledger_.billStacked(type, value(type));
        queueEvent({Routed(kStacked, type)});
    }
    return {};
}

std::vector<std::uint8_t> BillValidator::identification(bool withFeatures) const {
    std::vector<std::uint8_t> d;
    AppendText(d, settings_.manufacturer, 3);
    AppendText(d, settings_.serial, 12);
    AppendText(d, settings_.model, 12);
    AppendWord(d, settings_.software);
    if (withFeatures) {
        AppendWord(d, settings_.features >> 16);
        AppendWord(d, settings_.features & 0xFFFFU);
    }
    return d;
}

MdbPeripheral::Reply BillValidator::answer(std::uint8_t command, std::span<const std::uint8_t> data,
                                           platform::Milliseconds /*now*/) {
    switch (command) {
    case 0: // RESET
        powerUp();
        return {BusAnswer::Ack(), {}};
    case 1: { // SETUP
        std::vector<std::uint8_t> d{static_cast<std::uint8_t>(settings_.level)};
        AppendWord(d, settings_.country);
        AppendWord(d, settings_.scaling);
        d.push_back(settings_.decimals);
        AppendWord(d, settings_.stackerCapacity);
        AppendWord(d, 0); // security levels
        d.push_back(settings_.escrow ? 0xFF : 0x00);
        d.insert(d.end(), settings_.credits.begin(), settings_.credits.end());
        return Data(d);
    }
    case 2: // SECURITY
        return data.size() == 2 ? Reply{BusAnswer::Ack(), {}} : Reply{};
    case 3: // POLL
        return pollReply({}, SIZE_MAX);
    case 4: // BILL TYPE
        if (data.size() != 4) {
            return {};
        }
        billEnable_ = static_cast<std::uint16_t>((data[0] << 8) | data[1]);
        escrowEnable_ = static_cast<std::uint16_t>((data[2] << 8) | data[3]);
        return {BusAnswer::Ack(), {}};
    case 5: // ESCROW
        if (data.size() != 1) {
            return {};
        }
        if (!inEscrow_) {
            queueEvent({kInvalidEscrow});
        } else if (data[0] != 0) {
            ++stacked_;
            ledger_.billStacked(*inEscrow_, value(*inEscrow_));
            queueEvent({Routed(kStacked, *inEscrow_)});
            escrowStacked_ = inEscrow_;
            inEscrow_.reset();
        } else {
            ledger_.billReturned(*inEscrow_);
            queueEvent({Routed(kReturned, *inEscrow_)});
            inEscrow_.reset();
        }
        return {BusAnswer::Ack(), {}};
    case 6: { // STACKER: full flag in bit 15, bill count below
        unsigned status = static_cast<unsigned>(stacked_) & 0x7FFFU;
        if (stacked_ >= settings_.stackerCapacity) {
            status |= 0x8000U;
        }
        std::vector<std::uint8_t> d;
        AppendWord(d, status);
        ledger_.stackerReadBack();
        return Data(d);
    }
    case 7: // EXPANSION
        if (data.empty()) {
            return {};
        }
        if (data[0] == 0x00) {
            return Data(identification(false));
        }
        if (data[0] == 0x01 && settings_.level >= 2 && data.size() == 5) {
            return {BusAnswer::Ack(), {}};
        }
        if (data[0] == 0x02 && settings_.level >= 2) {
            return Data(identification(true));
        }
        return {};
    default:
        return {};
    }
}

} // namespace tolvan::sim
