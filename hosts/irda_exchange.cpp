#include "hosts/irda_exchange.h"

#include "hosts/irda_answer.h"
#include "link/port.h"

namespace tolvan::hosts {

int OpenIrdaPort(mdb::Bus& bus, const std::string& comport) {
    link::PortClose(bus.link);
    return link::PortOpen(bus.link, comport, kIrdaBaudRate);
}

void CloseIrdaPort(mdb::Bus& bus) {
    link::PortClose(bus.link);
}

int ReadIrda(mdb::Bus& bus, std::vector<std::uint8_t>& buffer, std::size_t count) {
    buffer.assign(count, 0);
    const int got = link::PortRead(bus.link, buffer);
    buffer.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return got;
}

void WriteIrdaStart(mdb::Bus& bus) {
    for (const std::uint8_t b : IrdaStart()) {
        link::PortWrite(bus.link, std::span(&b, 1));
    }
}

void WriteIrda(mdb::Bus& bus, const IrdaBytes& message) {
    link::PortWrite(bus.link, message);
}

bool ExchangeIrda(mdb::Bus& bus, const IrdaBytes& message, std::size_t answer, std::uint8_t number) {
    WriteIrda(bus, message);
    std::vector<std::uint8_t> buffer;
    return ReadIrda(bus, buffer, answer) == static_cast<int>(answer) && IrdaAcknowledges(buffer, number);
}

} // namespace tolvan::hosts
