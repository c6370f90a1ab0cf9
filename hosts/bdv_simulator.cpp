#include "hosts/bdv_simulator.h"

#include "hosts/bdv_amounts.h"
#include "hosts/bdv_exchange.h"

namespace tolvan::hosts {
namespace {

constexpr int kLostResult = 1000;
constexpr int kRestartAfter = 100;
constexpr int kSilentAfterRestart = 50;
constexpr int kVendPictureTicks = 100;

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

void BdvSimulator::start(mdb::Bus& bus) {
    if (OpenBdvPort(bus, settings_.Comport) != 0) {
        simulators::AddMessage(view_, "Open Com error !", "Error", simulators::MessageIcon::Error);
        view_.closeRequested = true;
        return;
    }
    silenceLimit_ = BdvOverUsb(bus) ? 60 : 4;
    if (!StartBdvSession(bus)) {
        simulators::AddMessage(view_, kBdvInitError, "Error", simulators::MessageIcon::Error);
        view_.closeRequested = true;
        return;
    }
    linkLost_ = BdvHandshake(bus, line_.interface()) ? 0 : kLostResult;
    view_.running = true;
    view_.timerMs = kTickMs;
}

void BdvSimulator::tick(mdb::Bus& bus) {
    if (linkLost_ == 0 && !pictureHidden_) {
        pictureHidden_ = true;
        view_.pictures[kBdvPictureNoConnection] = false;
    }
    std::uint8_t b = 0;
    if (ReadBdvByte(bus, b) == 1) {
        const int vendsBefore = line_.vends();
        if (const auto a = line_.answer(b)) {
            AnswerBdvByte(bus, *a);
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
            RestartBdvTester(bus);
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

void BdvSimulator::close(mdb::Bus& bus) {
    CloseBdvSession(bus);
}

} // namespace tolvan::hosts
