#pragma once

namespace tolvan::simulators {

// Device states of the machine: absent, polled, failed at start-up (never polled).
enum VendingDevice : int { kDeviceAbsent = 0, kDeviceRunning = 1, kDeviceFailed = 2 };

// LinkState values of the machine.
enum VendingLink : int {
    kVendAllRunning = 0,
    kVendNoChanger = 1,
    kVendNoValidator = 2,
    kVendOutOfOrder = 3,
    kVendTesterFailure = 4,
};

// Poll results above this got no answer.
inline constexpr int kVendNoAnswer = 100;
// A device dropped for its silence or failed at its start-up is tried again every few cycles.
inline constexpr int kVendProbeCycles = 8;

// A start-up result that says the port itself failed.
inline bool VendPortFailure(int result) {
    return result > 1000 && result < 2000;
}

// Whether a device dropped for its silence or failed at its start-up is tried again this cycle.
inline bool VendProbeDue(int active, bool dropped, int pollCycle) {
    return (dropped || active == kDeviceFailed) && pollCycle % kVendProbeCycles == 0;
}

} // namespace tolvan::simulators
