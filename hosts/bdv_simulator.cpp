#include "hosts/bdv_simulator.h"

#include "hosts/bdv_amounts.h"
#include "link/port.h"
#include "link/tester_frames.h"
#include "link/tester_transfer.h"

#include <array>

namespace tolvan::hosts {
namespace {

// A Tester still streaming would keep the handshake's drain and wait going for ever.
constexpr platform::Milliseconds kHandshakeBound{1000};
constexpr int kLostResult = 1000;
constexpr int kRestartAfter = 100;
constexpr int kSilentAfterRestart = 50;
constexpr int kVendPictureTicks = 100;

int ReadByte(link::LinkContext& context, std::uint8_t& b) {
    std::array<std::uint8_t, 1> one{};
    const int n = link::PortRead(context, one);
    b = one[0];
    return n;
}

void Answer(link::LinkContext& context, std::uint8_t a) {
    link::PortWrite(context, link::frames::BdvByte(a));
}

} // namespace

BdvSimulator::BdvSimulator(BdvSimulatorSettings settings)
    : settings_(std::move(settings)),
      line_(settings_.SimplexV == 1 ? BdvInterface::SimplexV : BdvInterface::Bdv) {
    view_.interface = settings_.SimplexV == 1 ? 1 : 0;
    view_.pictures[kBdvPictureNoConnection] = true;
    view_.pictures[kBdvPictureVend] = false;
    for (const int id : kBdvAnimationPictures) {
        view_.pictures[id] = false;
    }
}

void BdvSimulator::start(link::LinkContext& context) {
    link::PortClose(context);
    const int opened = link::PortOpen(context, settings_.Comport, link::kDefaultBaudRate);
    if (opened != 0) {
        simulators::AddMessage(view_, "Open Com error !", "Error", simulators::MessageIcon::Error);
        view_.closeRequested = true;
        return;
    }
    silenceLimit_ = context.link.UsbFlag == 1 ? 60 : 4;
    context.tester.TesterReadMode = 0;
    std::array<std::uint8_t, 10> answer{};
    const int n = link::TesterTransfer(context, link::frames::SessionStart(), answer);
    context.tester.TesterReadMode = 1;
    if (n != 1 || answer[0] != '.') {
        simulators::AddMessage(view_, kBdvInitError, "Error", simulators::MessageIcon::Error);
        view_.closeRequested = true;
        return;
    }
    linkLost_ = handshake(context);
    view_.running = true;
    view_.timerMs = kTickMs;
}

int BdvSimulator::handshake(link::LinkContext& context) {
    context.tester.TesterReadMode = 0;
    platform::Clock& clock = *context.clock;
    std::array<std::uint8_t, 10> stale{};
    const auto drainFrom = clock.now();
    while (link::PortRead(context, stale) > 0 && clock.now() - drainFrom < kHandshakeBound) {
    }
    link::PortWrite(context, link::frames::BdvStart());
    std::uint8_t b = 0;
    const auto waitFrom = clock.now();
    while (ReadByte(context, b) == 0 && clock.now() - waitFrom < kHandshakeBound) {
    }
    Answer(context, 0xFF);
    bool answered = false;
    for (int i = 0; i < 2 && !answered; ++i) {
        if (ReadByte(context, b) != 1) {
            continue;
        }
        answered = b == '1' || b == 'Q';
        if (i == 0 && b == '.') {
            break;
        }
    }
    if (!answered) {
        return kLostResult;
    }
    Answer(context, line_.interface() == BdvInterface::SimplexV ? 0x00 : 0x20);
    return 0;
}

void BdvSimulator::restartTester(link::LinkContext& context) {
    context.tester.TesterReadMode = 0;
    std::array<std::uint8_t, 10> ignored{};
    (void)link::TesterTransfer(context, link::frames::SessionStart(), ignored);
    context.tester.TesterReadMode = 1;
    link::PortWrite(context, link::frames::BdvStart());
    std::uint8_t b = 0;
    for (int i = 0; i < 10 && ReadByte(context, b) != 1; ++i) {
    }
}

void BdvSimulator::tick(link::LinkContext& context) {
    if (linkLost_ == 0 && !pictureHidden_) {
        pictureHidden_ = true;
        view_.pictures[kBdvPictureNoConnection] = false;
    }
    std::uint8_t b = 0;
    if (ReadByte(context, b) == 1) {
        const int vendsBefore = line_.vends();
        if (const auto a = line_.answer(b)) {
            Answer(context, *a);
        }
        if (line_.vends() != vendsBefore) {
            log_.pair(english() ? "Vend succeeded" : "Vend erfolgreich", "Vend");
            vendTicks_ = kVendPictureTicks;
        }
        silentTicks_ = 0;
        linkLost_ = 0;
    } else {
        ++silentTicks_;
        if (linkLost_ != 0 && silentTicks_ > kRestartAfter) {
            restartTester(context);
            silentTicks_ = kSilentAfterRestart;
        }
    }
    if (line_.takeDataBlock()) {
        log_.pair("OK", line_.interface() == BdvInterface::Bdv ? "System Credit" : "Data Transfer");
        showValues();
    }
    if (line_.takeAuditRecord()) {
        showTotals();
    }
    if (silentTicks_ > silenceLimit_) {
        if (linkLost_ == 0) {
            pictureHidden_ = false;
        }
        linkLost_ = 1;
        view_.pictures[kBdvPictureNoConnection] = true;
    } else if (linkLost_ == 0) {
        animate();
    }
    if (vendTicks_ == kVendPictureTicks) {
        view_.pictures[kBdvPictureVend] = true;
        --vendTicks_;
    } else if (vendTicks_ == 1) {
        view_.pictures[kBdvPictureVend] = false;
        vendTicks_ = 0;
    } else if (vendTicks_ > 0) {
        --vendTicks_;
    }
    log_.trimIfFull();
}

void BdvSimulator::animate() {
    if (animation_ > 100) {
        animation_ = 0;
        return;
    }
    const int shown = animation_ < 20   ? 0
                      : animation_ < 40 ? 1
                      : animation_ < 60 ? 2
                      : animation_ < 80 ? -1
                                        : 3;
    for (int i = 0; i < 4; ++i) {
        view_.pictures[kBdvAnimationPictures[static_cast<std::size_t>(i)]] = i == shown;
    }
    ++animation_;
}

void BdvSimulator::showValues() {
    view_.baseValue = std::to_string(line_.baseValue());
    view_.decimalPosition = std::to_string(line_.decimalPosition());
    view_.tubeEmpty = line_.tubeEmpty();
    view_.credit = BdvAmountText(line_.credit(), line_.decimalPosition());
}

void BdvSimulator::showTotals() {
    for (std::size_t i = 0; i < view_.totals.size(); ++i) {
        view_.totals[i] = BdvAmountText(line_.total(i), line_.decimalPosition());
    }
    view_.balance = BdvAmountText(line_.balance(), line_.decimalPosition());
}

void BdvSimulator::price(int n) {
    if (n < 1 || n > 3) {
        return;
    }
    const std::string& text = settings_.prices[static_cast<std::size_t>(n - 1)];
    const BdvPriceRequest r = line_.requestPrice(n, text);
    if (r == BdvPriceRequest::NotAPrice) {
        return;
    }
    const std::string button = (english() ? "Price " : "Preis ") + std::to_string(n);
    if (r == BdvPriceRequest::Refused) {
        // Sent, it would be sold at another price.
        log_.pair(button + (english() ? " refused" : " abgelehnt"), text);
        return;
    }
    log_.pair(button + (english() ? " requested" : " gewählt"), "...");
    view_.priceRequests = std::to_string(line_.priceRequests());
}

void BdvSimulator::setInterface(BdvInterface interface) {
    line_.setInterface(interface);
    view_.interface = interface == BdvInterface::SimplexV ? 1 : 0;
}

void BdvSimulator::clearAudit() {
    line_.clearAudit();
    view_.totals.fill("0");
    view_.balance = "0";
    view_.priceRequests = "0";
}

void BdvSimulator::close(link::LinkContext& context) {
    std::array<std::uint8_t, 10> ignored{};
    context.tester.TesterReadMode = 0;
    (void)link::TesterTransfer(context, link::frames::SessionEnd(), ignored);
    link::PortClose(context);
}

} // namespace tolvan::hosts
