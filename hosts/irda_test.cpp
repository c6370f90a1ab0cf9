#include "hosts/irda_test.h"

#include "hosts/irda_answer.h"
#include "hosts/irda_messages.h"
#include "link/port.h"
#include "platform/hex_text.h"

#include <vector>

namespace tolvan::hosts {
namespace {

constexpr platform::Milliseconds kSecondRoundPause{800};
constexpr platform::Milliseconds kRetryPause{500};
constexpr platform::Milliseconds kDisplayTime{3000};
constexpr int kTries = 3;

// Bytes read, as PortRead counts them (negative on an error).
int Read(link::LinkContext& context, std::vector<std::uint8_t>& buffer, std::size_t count) {
    buffer.assign(count, 0);
    const int got = link::PortRead(context, buffer);
    buffer.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return got;
}

// The module takes START one byte at a time.
void WriteStart(link::LinkContext& context) {
    for (const std::uint8_t b : IrdaStart()) {
        link::PortWrite(context, std::span(&b, 1));
    }
}

// Writes message and takes the answer as success only when it is the controller's
// acknowledgement of data message number, whole.
bool Exchange(link::LinkContext& context, const IrdaBytes& message, std::size_t answer, std::uint8_t number) {
    link::PortWrite(context, message);
    std::vector<std::uint8_t> buffer;
    return Read(context, buffer, answer) == static_cast<int>(answer) && IrdaAcknowledges(buffer, number);
}

} // namespace

int IrdaTest::open(link::LinkContext& context, const std::string& comport) {
    view_ = IrdaTestView{};
    link::PortClose(context);
    return link::PortOpen(context, comport, kIrdaBaudRate);
}

void IrdaTest::close(link::LinkContext& context) {
    link::PortClose(context);
}

void IrdaTest::run(link::LinkContext& context) {
    timerFrom_.reset();
    view_.dateText.clear();
    view_.steps.clear();
    // No prices go out before the link is up and the clock is set.
    if (!linkStart(context) || !dateExchange(context)) {
        fail(kIrdaLinkError);
    } else if (!priceExchange(context)) {
        fail(kIrdaPriceError);
    } else {
        view_.successShown = true;
        view_.failureShown = false;
        view_.idleShown = false;
        view_.status = kIrdaOk;
    }
    view_.steps.push_back("result: " + view_.status);
    timerFrom_ = context.clock->now();
}

void IrdaTest::tick(const link::LinkContext& context) {
    if (timerFrom_ && context.clock->now() - *timerFrom_ >= kDisplayTime) {
        view_.successShown = false;
        view_.failureShown = false;
        view_.idleShown = true;
        timerFrom_ = context.clock->now();
    }
}

void IrdaTest::fail(const std::string& status) {
    view_.successShown = false;
    view_.failureShown = true;
    view_.idleShown = false;
    view_.status = status;
}

bool IrdaTest::linkStart(link::LinkContext& context) {
    std::vector<std::uint8_t> answer;
    int got = 0;
    for (int round = 0; round < 2; ++round) {
        if (round > 0) {
            context.clock->sleep(kSecondRoundPause);
        }
        WriteStart(context);
        got = Read(context, answer, 8);
        if (got <= 0) {
            WriteStart(context);
            got = Read(context, answer, 8);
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

bool IrdaTest::dateExchange(link::LinkContext& context) {
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        if (attempt > 1) {
            context.clock->sleep(kRetryPause);
        }
        const IrdaDate date = LocalIrdaDate(context.clock->wallNow());
        view_.dateText = IrdaDateText(date);
        const bool ok = Exchange(context, IrdaDateMessage(date), kIrdaDateAnswer, 1) &&
                        Exchange(context, IrdaDateConfirmation(date), kIrdaConfirmationAnswer, 2);
        if (ok) {
            link::PortWrite(context, IrdaDateEnd());
            view_.steps.push_back("date set: " + view_.dateText);
            return true;
        }
        view_.steps.push_back("date exchange failed, try " + std::to_string(attempt));
    }
    return false;
}

bool IrdaTest::priceExchange(link::LinkContext& context) {
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        if (attempt > 1) {
            context.clock->sleep(kRetryPause);
        }
        const bool ok = Exchange(context, IrdaPriceStart(), kIrdaPriceStartAnswer, 3) &&
                        Exchange(context, IrdaPriceList(), kIrdaAckAnswer, 4) &&
                        Exchange(context, IrdaPriceEnd(), kIrdaAckAnswer, 5);
        if (ok) {
            view_.steps.push_back("price list written");
            return true;
        }
        view_.steps.push_back("price exchange failed, try " + std::to_string(attempt));
    }
    return false;
}

} // namespace tolvan::hosts
