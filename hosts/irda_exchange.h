#pragma once

#include "hosts/irda_messages.h"
#include "mdb/bus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tolvan::hosts {

inline constexpr int kIrdaBaudRate = 2400;

// The DDCMP exchange with a vending-machine controller through an IrDA module on the port (no
// Tester in between).

// Opens the port at 2400 baud (closing it first): 0, or the port's 1001..1004.
int OpenIrdaPort(mdb::Bus& bus, const std::string& comport);
void CloseIrdaPort(mdb::Bus& bus);
// Reads up to count bytes into buffer (resized to what came): the bytes read, negative on an error.
int ReadIrda(mdb::Bus& bus, std::vector<std::uint8_t>& buffer, std::size_t count);
// START, one byte at a time: the module takes it no other way.
void WriteIrdaStart(mdb::Bus& bus);
void WriteIrda(mdb::Bus& bus, const IrdaBytes& message);
// Writes message; true only when the answer of answer bytes came whole and is the controller's
// acknowledgement of data message number.
bool ExchangeIrda(mdb::Bus& bus, const IrdaBytes& message, std::size_t answer, std::uint8_t number);

} // namespace tolvan::hosts
