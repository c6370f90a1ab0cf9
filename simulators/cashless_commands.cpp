// The cashless simulator's buttons: the reader's commands and the messages it builds itself.
#include "kit/credit_text.h"
#include "mdb/poll_events.h"
#include "platform/decimal_text.h"
#include "simulators/cashless_simulator.h"
#include "simulators/direct_exchange.h"

#include <array>

namespace tolvan::simulators {
namespace {

constexpr long kMostUnits = 0xFFFF;
constexpr int kResultOther = 1000;

// The answer line of a result code: "ACK", "NAK", "Time out" or "ERROR".
std::string AnswerWords(int result) {
    return result == mdb::kCashlessNoAnswer ? "Time out" : AckText(result, mdb::kCashlessNoAnswer);
}

std::uint8_t High(long units) {
    return static_cast<std::uint8_t>(units >> 8 & 0xFF);
}
std::uint8_t Low(long units) {
    return static_cast<std::uint8_t>(units & 0xFF);
}

} // namespace

std::string CashlessSimulator::priceText(const mdb::Bus& bus, int price) {
    switch (price) {
    case 1:
        return bus.settings.Price1;
    case 2:
        return bus.settings.Price2;
    case 3:
        return bus.settings.Price3;
    default:
        return {};
    }
}

long CashlessSimulator::unitsFor(double amount, const std::string& command) {
    const long units = reader_->ScaledUnits(amount);
    if (units < 0 || units > kMostUnits) {
        // A reader without a scale factor cannot be sent an amount.
        log_.pair(command, "ERROR");
        return -1;
    }
    return units;
}

void CashlessSimulator::endVend() {
    autoVendSuccess_ = false;
    if (reader_->readerState == kStateVend) {
        reader_->readerState = kStateSessionIdle;
    }
}

bool CashlessSimulator::levelBelow2() {
    if (reader_->readerLevel < 2) {
        AddMessage(view_, "Reader Level < 2 !", "Error", MessageIcon::Information);
        return true;
    }
    return false;
}

void CashlessSimulator::reset(mdb::Bus& /*bus*/) {
    const int r = reader_->CashlessReset();
    log_.pair("Reset", r == 0 ? "ACK" : "Time out");
}

void CashlessSimulator::setup(mdb::Bus& /*bus*/) {
    const int r = reader_->CashlessSetupConfig();
    log_.pair("Setup Config Data", r == 0 || r == mdb::kCashlessWithData ? "ACK" : AnswerWords(r));
}

void CashlessSimulator::sessionComplete(mdb::Bus& /*bus*/) {
    const int r = reader_->CashlessSessionComplete();
    // Whatever came back, the vend waiting for its approval is not vended: an approval that comes
    // after the session's end is void to the reader, which no longer takes a VEND SUCCESS for it.
    endVend();
    std::string answer = "ERROR";
    if (r == 0 || r == 1 || r == mdb::kCashlessNoAnswer) {
        answer = AnswerWords(r);
    } else if (r == 2) {
        clearCredit();
        reader_->readerState = kStateEnabled;
        answer = "End Session";
    }
    log_.pair("Session Complete", answer);
    view_.readerState = CashlessStateText(reader_->readerState);
}

void CashlessSimulator::price(mdb::Bus& bus, int price) {
    if (price < 1 || price > 3) {
        return;
    }
    if (age_.result() == AgeCheck::kNotConfirmed) {
        log_.pair("Vend Request", "Age not correct");
        return;
    }
    const double value = platform::DecimalValue(priceText(bus, price));
    // Compared in the reader's units, so the funds' rounding cannot refuse a price they cover.
    if (reader_->ScaledUnits(value) > reader_->ScaledUnits(reader_->sessionFunds)) {
        return;
    }
    if (reader_->scaleFactor > 0) {
        requestAmount_ = reader_->ScaledUnits(value);
    }
    const int r = reader_->CashlessVendRequest(value, price);
    if (r == 0) {
        reader_->readerState = kStateVend;
        autoVendSuccess_ = true;
    }
    log_.pair("Vend Request", AnswerWords(r));
    view_.readerState = CashlessStateText(reader_->readerState);
}

void CashlessSimulator::vendCommand(mdb::Bus& bus, int choice, double amount) {
    mdb::CashlessReader& reader = *reader_;
    switch (choice) {
    case kVendRequest: {
        const long units = unitsFor(amount, "Vend Request");
        if (units < 0) {
            return;
        }
        requestAmount_ = units;
        const std::array<std::uint8_t, 6> message{0x13, 0x00, High(units), Low(units), 0x00, 0x01};
        const int r = DirectResult(DirectExchange(bus, message));
        if (r == 0 && reader.readerState == kStateSessionIdle) {
            reader.readerState = kStateVend;
        }
        log_.pair("Vend Request", AnswerWords(r));
        break;
    }
    case kVendCancel: {
        const int r = reader.CashlessVendCancel();
        if (r != mdb::kCashlessNoAnswer) {
            endVend(); // an approval still on its way is not taken any more
        }
        log_.pair("", AnswerWords(r));
        break;
    }
    case kVendSuccess: {
        const int r = reader.CashlessVendSuccess();
        if (r == 0) {
            endVend();
        }
        log_.pair("Vend Succes", AnswerWords(r));
        break;
    }
    case kVendFailure: {
        const int r = reader.CashlessVendFailure();
        if (r == 0) {
            reader.sessionFunds += currency(requestAmount_);
            showFunds();
            endVend();
        }
        log_.pair("", AnswerWords(r));
        break;
    }
    default:
        break;
    }
}

void CashlessSimulator::readerCommand(mdb::Bus& /*bus*/, int choice) {
    mdb::CashlessReader& reader = *reader_;
    switch (choice) {
    case kReaderDisable: {
        const int r = reader.CashlessReaderDisable();
        reader.readerState = kStateDisabled;
        log_.pair("Reader Disable", AnswerWords(r));
        break;
    }
    case kReaderEnable: {
        const int r = reader.CashlessReaderEnable();
        reader.readerState = std::max(reader.readerState, static_cast<int>(kStateEnabled));
        log_.pair("Reader Enable", AnswerWords(r));
        break;
    }
    case kReaderCancel:
        reader.readerState = kStateEnabled;
        log_.pair("Reader Cancel", AnswerWords(reader.CashlessReaderCancel()));
        break;
    default:
        return;
    }
    view_.readerState = CashlessStateText(reader.readerState);
}

void CashlessSimulator::expansionCommand(mdb::Bus& bus, int choice,
                                         const std::optional<std::array<std::uint8_t, 10>>& timeDate) {
    if (choice == kRequestId) {
        const int r = reader_->CashlessRequestId();
        log_.pair("Expansion Request ID", r == 0 || r == mdb::kCashlessWithData ? "ACK" : AnswerWords(r));
    } else if (choice == kWriteTimeDate && timeDate) {
        std::array<std::uint8_t, 12> message{0x17, 0x03};
        std::copy(timeDate->begin(), timeDate->end(), message.begin() + 2);
        log_.pair("Expansion Write Time/Date", AnswerWords(DirectResult(DirectExchange(bus, message))));
    }
}

void CashlessSimulator::revalue(mdb::Bus& bus, int choice, double amount) {
    if (levelBelow2()) {
        return;
    }
    if (choice == kRevalueRequest) {
        const long units = unitsFor(amount, "Revalue Request");
        if (units < 0) {
            return;
        }
        requestAmount_ = units;
        const std::array<std::uint8_t, 4> message{0x15, 0x00, High(units), Low(units)};
        const mdb::MdbAnswer a = DirectExchange(bus, message);
        if (!a.none() && a.first() == mdb::kCashlessRevalueApproved) {
            reader_->sessionFunds += currency(units);
            showFunds();
            log_.pair("Revalue Request", "Revalue Approved");
        } else if (!a.none() && a.first() == mdb::kCashlessRevalueDenied) {
            log_.pair("Revalue Request", "Revalue Denied");
        } else {
            log_.pair("Revalue Request", AnswerWords(DirectResult(a)));
        }
    } else if (choice == kRevalueLimitRequest) {
        static constexpr std::array<std::uint8_t, 2> kMessage{0x15, 0x01};
        const mdb::MdbAnswer a = DirectExchange(bus, kMessage);
        if (a.result > 2 && a.first() == mdb::kCashlessRevalueLimit) {
            log_.pair("Revalue Limit Request",
                      "Revalue Limit: " + FormatCredit(currency(a.at(1) * 256L + a.at(2))));
        } else {
            log_.pair("Revalue Limit Request", AnswerWords(a.result > 2 ? kResultOther : DirectResult(a)));
        }
    }
}

void CashlessSimulator::negativeVend(mdb::Bus& bus, int price, bool vendFailureBox) {
    if (levelBelow2() || price < 1 || price > 3) {
        return;
    }
    const long units = unitsFor(platform::DecimalValue(priceText(bus, price)), "Negative Vend");
    if (units < 0) {
        return;
    }
    requestAmount_ = units;
    const std::array<std::uint8_t, 6> message{0x13,       0x06, High(units),
                                              Low(units), 0x00, static_cast<std::uint8_t>(price)};
    log_.command("Negative Vend");
    const mdb::MdbAnswer a = DirectExchange(bus, message);
    if (!a.none() && a.first() == mdb::kCashlessVendApproved) {
        log_.answer("Negative vend Approved");
        log_.endEntry();
        // The item went back: the reader is told whether it really did.
        const int r = vendFailureBox ? reader_->CashlessVendFailure() : reader_->CashlessVendSuccess();
        static_cast<void>(r);
        log_.pair(vendFailureBox ? "Vend Failure" : "Vend Sucess", "");
    } else if (!a.none() && a.first() == mdb::kCashlessVendDenied) {
        log_.answer("Negative Vend Denied");
        log_.endEntry();
    } else {
        log_.answer(AnswerWords(DirectResult(a)));
        log_.endEntry();
    }
}

void CashlessSimulator::testCommand(mdb::Bus& bus, int button) {
    if (button == kDravoAge16) {
        static_cast<void>(age_.sendQuery(bus));
        return;
    }
    std::array<std::uint8_t, 10> message{0x17, 0xFF, 0x05, 0x06, 0x00, 'D', 'R', 'A', 'V', 'O'};
    const char* command = "Dravo Age=0";
    if (button == kDravs) {
        message = {0x17, 0xFF, 0x06, 0x06, 0x00, 'D', 'R', 'A', 'V', 'S'};
        command = "Dravs";
    } else if (button == kDravoManual) {
        message = {0x17, 0xFF, 0x05, 0x06, 0x00, 'E', 'Q', 'A', 'V', 'O'};
        command = "DRAVO-Manu";
    } else if (button != kDravoAge0) {
        return;
    }
    log_.command(command);
    const mdb::MdbAnswer a =
        DirectExchange(bus, message, [this](int /*attempt*/) { log_.answer("Time Out"); });
    if (!a.none()) {
        const int r = DirectResult(a);
        log_.answer(r == 0 ? "ACK" : r == 1 ? "NAK" : "Error");
    }
    log_.endEntry();
}

} // namespace tolvan::simulators
