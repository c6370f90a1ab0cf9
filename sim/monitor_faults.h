#pragma once

namespace tolvan::sim {

// Faults the Tester's MDB monitor stream shows, each count used up by the next exchanges it fits:
// a late first answer byte, a data answer the controller leaves without ACK, a data answer with a
// wrong checksum. The emulated peripherals do not see them; only the reported bytes change.
struct MonitorFaults {
    int late = 0;
    int missingAck = 0;
    int checksum = 0;
};

} // namespace tolvan::sim
