#pragma once

#include "hosts/bdv_line.h"
#include "mdb/bus.h"

#include <cstdint>
#include <string>

namespace tolvan::hosts {

// The BDV/Simplex V line through the Tester: the changer's bytes are forwarded one by one, each
// answered with 02 81 a.

// Opens the port at 38400 baud (closing it first): 0, or the port's 1001..1004.
int OpenBdvPort(mdb::Bus& bus, const std::string& portName);
// Whether the open port is the USB adapter (whose answers come slower than a serial port's).
[[nodiscard]] bool BdvOverUsb(const mdb::Bus& bus);
// 94 01 in raw mode, then pair mode: true when exactly "." came back.
bool StartBdvSession(mdb::Bus& bus);
// Drains what the Tester still sends, starts its BDV mode and waits for the changer: true when it
// answered "1" or "Q", after which the interface's start byte is sent.
bool BdvHandshake(mdb::Bus& bus, BdvInterface interface);
// After a long silence: the session and the BDV mode started again, without the handshake.
void RestartBdvTester(mdb::Bus& bus);
// One byte of the changer: 1 when b holds it, 0 on a time-out, negative on an error.
int ReadBdvByte(mdb::Bus& bus, std::uint8_t& b);
// The answer byte to the changer.
void AnswerBdvByte(mdb::Bus& bus, std::uint8_t a);
// 94 00 in raw mode and the port closed.
void CloseBdvSession(mdb::Bus& bus);

} // namespace tolvan::hosts
