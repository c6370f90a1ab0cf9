#pragma once

#include "sim/mdb_bus.h"
#include "sim/monitor_faults.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace tolvan::sim {

// Which bus the Tester listens to after a monitor start command.
enum class MonitorBus { Mdb, CcTalk, Jvi, Bdv, Dex, Bdp };

// One byte seen on the bus as the Tester reports it: status (0x40 the peripheral's side, 0x10
// the ninth bit, 0x20 coarse time unit, low nibble the time's high bits), time, data.
using MonitorRecordBytes = std::array<std::uint8_t, 3>;

struct TimedRecord {
    std::chrono::microseconds gap; // since the previous byte on the bus
    MonitorRecordBytes bytes;
};

// Plausible traffic of each bus, exchange by exchange, shaped as a user of that bus sees it. On MDB
// the controller polls the emulated bus itself, so coins inserted through the control channel show
// up; ccTalk is a host polling a validator; JVI a controller polling with STX/ETX frames; BDV-SV
// short polls; DEX/UCS a handheld's two handshakes and the machine's audit blocks; BDP framed
// requests of a controller and the framed answers of the addressed device.
class MonitorTraffic {
public:
    MonitorTraffic(MonitorBus bus, MdbBus& mdb, MonitorFaults& faults)
        : bus_(bus), mdb_(mdb), faults_(faults) {}

    // The records of the next exchange.
    [[nodiscard]] std::vector<TimedRecord> nextExchange(std::chrono::milliseconds now);

private:
    void mdbExchange(std::vector<TimedRecord>& out, std::chrono::milliseconds now);
    void ccTalkExchange(std::vector<TimedRecord>& out);
    void jviExchange(std::vector<TimedRecord>& out);
    void bdvExchange(std::vector<TimedRecord>& out);
    void dexSession(std::vector<TimedRecord>& out);
    void bdpExchange(std::vector<TimedRecord>& out);

    MonitorBus bus_;
    MdbBus& mdb_;
    MonitorFaults& faults_;
    unsigned exchange_ = 0;
};

// The DEX/UCS block check: CRC-16 (reflected polynomial 0xA001, start 0) over the bytes.
[[nodiscard]] std::uint16_t DexCrc(const std::vector<std::uint8_t>& bytes);

// The status and time bytes for a byte after a gap: 8 µs ticks up to 4095, else 8.192 ms ticks.
[[nodiscard]] MonitorRecordBytes EncodeMonitorRecord(std::chrono::microseconds gap, bool peripheral,
                                                     bool ninthBit, std::uint8_t data);

} // namespace tolvan::sim
