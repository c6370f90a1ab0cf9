#include "hosts/irda_test.h"

#include "hosts/irda_exchange.h"
#include "hosts/irda_messages.h"
#include "platform/hex_text.h"

#include <vector>

namespace tolvan::hosts {
namespace {

constexpr platform::Milliseconds kSecondRoundPause{800};
constexpr platform::Milliseconds kRetryPause{500};
constexpr platform::Milliseconds kDisplayTime{3000};
constexpr int kTries = 3;

} // namespace

int IrdaTest::open(mdb::Bus& bus, const std::string& comport) {
    view_ = IrdaTestView{};
    return OpenIrdaPort(bus, comport);
}

void IrdaTest::close(mdb::Bus& bus) {
    CloseIrdaPort(bus);
}

void IrdaTest::run(mdb::Bus& bus) {
    timerFrom_.reset();
    view_.dateText.clear();
    view_.steps.clear();
    // No prices go out before the link is up and the clock is set.
    if (!linkStart(bus) || !dateExchange(bus)) {
        fail(kIrdaLinkError);
    } else if (!priceExchange(bus)) {
        fail(kIrdaPriceError);
    } else {
        view_.successShown = true;
        view_.failureShown = false;
        view_.idleShown = false;
        view_.status = kIrdaOk;
    }
    view_.steps.push_back("result: " + view_.status);
    timerFrom_ = bus.clock().now();
}

void IrdaTest::tick(const mdb::Bus& bus) {
    if (timerFrom_ && bus.clock().now() - *timerFrom_ >= kDisplayTime) {
        view_.successShown = false;
        view_.failureShown = false;
        view_.idleShown = true;
        timerFrom_ = bus.clock().now();
    }
}

void IrdaTest::fail(const std::string& status) {
    view_.successShown = false;
    view_.failureShown = true;
    view_.idleShown = false;
    view_.status = status;
}

bool IrdaTest::linkStart(mdb::Bus& bus) {
    std::vector<std::uint8_t> answer;
    int got = 0;
    for (int round = 0; round < 2; ++round) {
        if (round > 0) {
            bus.clock().sleep(kSecondRoundPause);
        }
        WriteIrdaStart(bus);
        got = ReadIrda(bus, answer, 8);
        if (got <= 0) {
            WriteIrdaStart(bus);
            got = ReadIrda(bus, answer, 8);
        }
        if (got > 0) {
            view_.receiveLog.push_back(platform::HexText(answer, " "));
            break;
        }
    }
    const bool up = got == 8 && answer == IrdaStack();
    view_.steps.push_back(got > 0 ? "START answered: " + platform::HexText(answer, " ")
                                  : std::string("START not answered"));
    return up;
}

bool IrdaTest::dateExchange(mdb::Bus& bus) {
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        if (attempt > 1) {
            bus.clock().sleep(kRetryPause);
        }
        const IrdaDate date = LocalIrdaDate(bus.clock().wallNow());
        view_.dateText = IrdaDateText(date);
        const bool ok = ExchangeIrda(bus, IrdaDateMessage(date), kIrdaDateAnswer, 1) &&
                        ExchangeIrda(bus, IrdaDateConfirmation(date), kIrdaConfirmationAnswer, 2);
        if (ok) {
            WriteIrda(bus, IrdaDateEnd());
            view_.steps.push_back("date set: " + view_.dateText);
            return true;
        }
        view_.steps.push_back("date exchange failed, try " + std::to_string(attempt));
    }
    return false;
}

bool IrdaTest::priceExchange(mdb::Bus& bus) {
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        if (attempt > 1) {
            bus.clock().sleep(kRetryPause);
        }
        const bool ok = ExchangeIrda(bus, IrdaPriceStart(), kIrdaPriceStartAnswer, 3) &&
                        ExchangeIrda(bus, IrdaPriceList(), kIrdaAckAnswer, 4) &&
                        ExchangeIrda(bus, IrdaPriceEnd(), kIrdaAckAnswer, 5);
        if (ok) {
            view_.steps.push_back("price list written");
            return true;
        }
        view_.steps.push_back("price exchange failed, try " + std::to_string(attempt));
    }
    return false;
}

} // namespace tolvan::hosts
