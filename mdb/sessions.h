#pragma once

#include "link/tester_checks.h"
#include "mdb/bus.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace tolvan::mdb {

// Each opens the settings' port at 38400 baud, checks the Tester and starts the device.
// 1001..1004 port, 2001 Tester not answering, else the start-up's result. The caller has set
// TesterReadMode to 0 and closed any open port. reserved is passed as 1 and not used.
int OpenChangerSession(Bus& bus, int reserved);
int OpenBillValidatorSession(Bus& bus, int reserved);
int OpenK7Session(Bus& bus, int reserved);
// The common part alone: port, Tester checks, MDB answer mode; for devices started by their owner.
int OpenMdbSession(Bus& bus, int reserved);
// Sessions of the service dialogs: the Tester's display shows the dialog's name when it has one.
int OpenDiagnosticSession(Bus& bus, int reserved);
int OpenSettingsSession(Bus& bus, int reserved);

// A lost session opened again with the whole opening sequence (open is one of the above); the
// Tester's pair mode is on again afterwards. The open's result.
int ReopenSession(Bus& bus, int (*open)(Bus&, int));

// The end of a session: 94 00 (leave the VMC mode, answer ignored), then the port is closed.
void EndSession(Bus& bus);
// The battery mode's wake-up of the device: 8F after 100 ms, answer ignored.
void WakeUpDevice(Bus& bus);
// Whether the Tester is still there during a session: the raw check, then pair mode. 0, or 5000.
int CheckTesterInSession(Bus& bus);
// The adapter's port closed without a word to the Tester (nothing happens when none is open).
void ClosePort(Bus& bus);
// How the Tester's answers are read from now on: 1 as (flag, data) pairs, 0 raw.
void SetTesterReadMode(Bus& bus, int mode);
// Answers the Tester acknowledged that never reached the program whole, so far.
[[nodiscard]] int LostAnswerCount(const Bus& bus);
// Called with the data bytes of each such answer from now on; an empty one stops the reports.
void ObserveLostAnswers(Bus& bus, std::function<void(std::span<const std::uint8_t>)> observer);
// The adapter trace's line for such an answer, without its line end.
[[nodiscard]] std::string LostAnswerText(std::span<const std::uint8_t> data);

// A session's result when the Tester did not answer its checks.
inline constexpr int kTesterMissing = link::kTesterMissing;

// Whether a session result means the adapter is missing (port or Tester error).
[[nodiscard]] inline bool AdapterMissing(int sessionResult) {
    return sessionResult >= 1000 && sessionResult <= 2100;
}

} // namespace tolvan::mdb
