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
// 35 01 (accept) or 35 00 (return), 50 ms after the call.
int BvEscrow(Bus& bus, int accept);
// 36 STACKER: BvStackerStatus and the full flag.
int BvStacker(Bus& bus, bool makeHex);
// RESET (twice if need be), POLL until answered, SETUP, STACKER, security, identification, BILL TYPE.
int BvStartup(Bus& bus);
// A further event of a POLL answer (raw byte + 5): bill events are booked as in BvPoll.
int BillEvent(Bus& bus, int code);
// One POLL and each of its events in order, the further ones through BillEvent just before each
// is handed over; each returns false to leave the rest. The events are copied first, so each may
// talk to the validator (a restart polls again).
void BvPollEvents(Bus& bus, const std::function<bool(int code)>& each);

} // namespace tolvan::mdb
