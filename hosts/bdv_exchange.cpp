#include "hosts/bdv_exchange.h"

#include "link/port.h"
#include "link/tester_frames.h"
#include "link/tester_transfer.h"

#include <array>

namespace tolvan::hosts {
namespace {

// A Tester still streaming would keep the handshake's drain and wait going for ever.
constexpr platform::Milliseconds kHandshakeBound{1000};

} // namespace

int OpenBdvPort(mdb::Bus& bus, const std::string& portName) {
    link::PortClose(bus.link);
    return link::PortOpen(bus.link, portName, link::kDefaultBaudRate);
}

bool BdvOverUsb(const mdb::Bus& bus) {
    return bus.link.link.UsbFlag == 1;
}

bool StartBdvSession(mdb::Bus& bus) {
    bus.link.tester.TesterReadMode = 0;
    std::array<std::uint8_t, 10> answer{};
    const int n = link::TesterTransfer(bus.link, link::frames::SessionStart(), answer);
    bus.link.tester.TesterReadMode = 1;
    return n == 1 && answer[0] == '.';
}

bool BdvHandshake(mdb::Bus& bus, BdvInterface interface) {
    bus.link.tester.TesterReadMode = 0;
    platform::Clock& clock = bus.clock();
    std::array<std::uint8_t, 10> stale{};
    const auto drainFrom = clock.now();
    while (link::PortRead(bus.link, stale) > 0 && clock.now() - drainFrom < kHandshakeBound) {
    }
    link::PortWrite(bus.link, link::frames::BdvStart());
    std::uint8_t b = 0;
    const auto waitFrom = clock.now();
    while (ReadBdvByte(bus, b) == 0 && clock.now() - waitFrom < kHandshakeBound) {
    }
    AnswerBdvByte(bus, 0xFF);
    bool answered = false;
    for (int i = 0; i < 2 && !answered; ++i) {
        if (ReadBdvByte(bus, b) != 1) {
            continue;
        }
        answered = b == '1' || b == 'Q';
        if (i == 0 && b == '.') {
            break;
        }
    }
    if (!answered) {
        return false;
    }
    AnswerBdvByte(bus, interface == BdvInterface::SimplexV ? 0x00 : 0x20);
    return true;
}

void RestartBdvTester(mdb::Bus& bus) {
    bus.link.tester.TesterReadMode = 0;
    std::array<std::uint8_t, 10> ignored{};
    (void)link::TesterTransfer(bus.link, link::frames::SessionStart(), ignored);
    bus.link.tester.TesterReadMode = 1;
    link::PortWrite(bus.link, link::frames::BdvStart());
    std::uint8_t b = 0;
    for (int i = 0; i < 10 && ReadBdvByte(bus, b) != 1; ++i) {
    }
}

int ReadBdvByte(mdb::Bus& bus, std::uint8_t& b) {
    std::array<std::uint8_t, 1> one{};
    const int n = link::PortRead(bus.link, one);
    b = one[0];
    return n;
}

void AnswerBdvByte(mdb::Bus& bus, std::uint8_t a) {
    link::PortWrite(bus.link, link::frames::BdvByte(a));
}

void CloseBdvSession(mdb::Bus& bus) {
    std::array<std::uint8_t, 10> ignored{};
    bus.link.tester.TesterReadMode = 0;
    (void)link::TesterTransfer(bus.link, link::frames::SessionEnd(), ignored);
    link::PortClose(bus.link);
}

} // namespace tolvan::hosts
