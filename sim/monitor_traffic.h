#pragma once

#include "sim/mdb_bus.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace tolvan::sim {

// Which bus the Tester listens to after a monitor start command.
enum class MonitorBus { Mdb, CcTalk, Jvi, Bdv, Dex };

// One byte seen on the bus as the Tester reports it: status (0x40 the peripheral's side, 0x10
// the ninth bit, 0x20 coarse time unit, low nibble the time's high bits), time, data.
using MonitorRecordBytes = std::array<std::uint8_t, 3>;

struct TimedRecord {
    std::chrono::microseconds gap; // since the previous byte on the bus
    MonitorRecordBytes bytes;
};

// Plausible traffic of a controller and its peripherals, exchange by exchange. On MDB the
// controller polls the emulated bus itself, so coins inserted through the control channel show up.
class MonitorTraffic {
public:
    MonitorTraffic(MonitorBus bus, MdbBus& mdb) : bus_(bus), mdb_(mdb) {}

    // The records of the next exchange.
    [[nodiscard]] std::vector<TimedRecord> nextExchange(std::chrono::milliseconds now);

private:
    void mdbExchange(std::vector<TimedRecord>& out, std::chrono::milliseconds now);
    void ccTalkExchange(std::vector<TimedRecord>& out);
    void directionExchange(std::vector<TimedRecord>& out, bool masterBit6);

    MonitorBus bus_;
    MdbBus& mdb_;
    unsigned exchange_ = 0;
};

// The status and time bytes for a byte after a gap: 8 µs ticks up to 4095, else 8.192 ms ticks.
[[nodiscard]] MonitorRecordBytes EncodeMonitorRecord(std::chrono::microseconds gap, bool peripheral,
                                                     bool ninthBit, std::uint8_t data);

} // namespace tolvan::sim
