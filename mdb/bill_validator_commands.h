#pragma once

#include "mdb/bus.h"
#include "mdb/poll_events.h"

#include <functional>

namespace tolvan::mdb {

inline constexpr int kBvNoAnswer = 4001;
inline constexpr int kBvNoIdentification = 4004;
inline constexpr int kBvPollNoAnswer = 4100;
inline constexpr int kBvEscrowNoAnswer = 4200;
inline constexpr int kBvBillTypeNoAnswer = 4300;

// 30 RESET.
int BvReset(Bus& bus);
// 31 SETUP: scaling, decimals, stacker capacity, country, bill values.
int BvSetup(Bus& bus);
// 32 FF FF (all bill types high security), then 37 00 level 1 identification.
int BvExpansionId(Bus& bus);
// 33 POLL: routing + 1 for a bill event, status + 5 otherwise; further events in PollEvents.
int BvPoll(Bus& bus);
// 34 BILL TYPE with the settings' Cointype bytes.
int BvBillType(Bus& bus);
// 35 01 (accept) or 35 00 (return), 50 ms after the call. The choice is kept for an ESCROW that
// has to be sent again.
int BvEscrow(Bus& bus, int accept);
// 36 STACKER: BvStackerStatus and the full flag.
int BvStacker(Bus& bus, bool makeHex);
// RESET (twice if need be), POLL until answered, SETUP, STACKER, security, identification, BILL TYPE.
int BvStartup(Bus& bus);
// A further event of a POLL answer (raw byte + 5): bill events are booked as in BvPoll.
int BillEvent(Bus& bus, int code);
// One event of a POLL answer as BvPollEvents hands it over.
struct BvEvent {
    int code = 0;          // BvPoll's code
    bool bill = false;     // a bill routing byte 1yyyxxxx (code = routing + 1), not a status + 5
    int type = -1;         // the bill type of a bill event
    bool readBack = false; // a stacked bill found in the stacker after the event naming it was lost
};

// One POLL and each of its events in order, the further ones through BillEvent just before each
// is handed over; each returns false to leave the rest. The events are copied first, so each may
// talk to the validator (a restart polls again). Returns the first event's code.
// What a lost event leaves open is read back: an ESCROW that got no acknowledgement is sent again
// before the POLL (and once after a lost answer, for a bill that may wait in escrow unseen), and
// after a lost answer the stacker is read at the next idle POLL: a bill sent to the stacker whose
// stacked event never came is handed over as stacked (readBack) when the stacker holds it.
int BvPollEvents(Bus& bus, const std::function<bool(const BvEvent& event)>& each);
int BvPollEvents(Bus& bus, const std::function<bool(int code)>& each);
// No bill waits in escrow and nothing a lost answer left open is still to be read back.
[[nodiscard]] bool BvEscrowSettled(const Bus& bus);

} // namespace tolvan::mdb
