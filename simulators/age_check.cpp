#include "simulators/age_check.h"

#include "mdb/cashless_reader.h"
#include "simulators/direct_exchange.h"

#include <array>

namespace tolvan::simulators {
namespace {

constexpr int kTextValid = 531;
constexpr int kTextFailed = 532;
constexpr int kNotAnAgeAnswer = 100;
// The age byte the card holder must have, 16, and the mask of a confirmed age.
constexpr std::uint8_t kAgeQueried = 0x10;
constexpr std::uint8_t kConfirmedMask = 0x1F;

} // namespace

bool AgeCheck::switchedOn() {
    if (!on_ && box_) {
        on_ = true;
        view_.ageListVisible = true;
        return true;
    }
    if (on_ && !box_) {
        on_ = false;
        setResult(kUnknown);
    }
    view_.ageListVisible = on_;
    return false;
}

int AgeCheck::sendQuery(mdb::Bus& bus) {
    log_.command("Dravo Age=16");
    static constexpr std::array<std::uint8_t, 10> kQuery{0x17, 0xFF, 0x05, 0x06, kAgeQueried,
                                                         'D',  'R',  'A',  'V',  'O'};
    const mdb::MdbAnswer a = DirectExchange(bus, kQuery, [this](int attempt) {
        if (attempt == 2) {
            log_.answer("Time Out");
        }
    });
    const int result = DirectResult(a);
    if (result == 0) {
        log_.answer("ACK");
        awaiting_ = true;
    } else if (result == 1) {
        log_.answer("NAK");
    } else if (result != mdb::kCashlessNoAnswer) {
        log_.answer("Error");
    }
    log_.endEntry();
    if (result != 0) {
        show(kTextFailed, AgeColour::Red);
    }
    return result;
}

int AgeCheck::checkResponse(std::span<const std::uint8_t> answer) {
    const auto at = [&answer](std::size_t i) { return i < answer.size() ? int{answer[i]} : -1; };
    int result = kNotAnAgeAnswer;
    if (at(1) == 0x05) {
        result = 0;
    } else if (at(1) == 0x06) {
        result = 1;
    } else {
        return kNotAnAgeAnswer;
    }
    if (at(2) != 0x06) {
        return kNotAnAgeAnswer;
    }
    // The age byte counts even when the letters turn out wrong.
    if (at(3) >= 0 && at(3) != kAgeQueried) {
        setResult((at(3) & kConfirmedMask) == kConfirmedMask ? kConfirmed : kNotConfirmed);
    }
    const bool letters =
        at(4) == 'D' && at(5) == 'R' && at(6) == 'A' && at(7) == 'V' && (at(8) == 'O' || at(8) == 'S');
    return letters ? result : kNotAnAgeAnswer;
}

void AgeCheck::response(std::span<const std::uint8_t> answer) {
    awaiting_ = false;
    const int check = checkResponse(answer);
    if (check == 0) {
        log_.pair("Poll", "Dravo Response");
        show(kTextValid, AgeColour::Green);
    } else if (check == 1) {
        log_.pair("Poll", result_ == kNotConfirmed ? "Dravs (negativ)" : "Dravs (positiv)");
        show(kTextValid, AgeColour::Green);
    } else {
        log_.pair("Poll", "Dravo Error");
        show(kTextFailed, AgeColour::Red);
    }
}

void AgeCheck::plainAck() {
    if (awaiting_) {
        awaiting_ = false;
        show(kTextFailed, AgeColour::Red);
    }
}

void AgeCheck::show(int text, AgeColour colour) {
    view_.ageLine = texts_(text);
    view_.ageColour = colour;
}

void AgeCheck::setResult(int result) {
    result_ = result;
    view_.ageNotConfirmed = result == kNotConfirmed;
}

} // namespace tolvan::simulators
