#pragma once

#include "mdb/bus.h"
#include "mdb/poll_events.h"

namespace tolvan::mdb {

// Result codes of the changer commands; 0/1/2 are ACK, NAK and another single byte.
inline constexpr int kChangerNoAnswer = 3001;
inline constexpr int kChangerNoIdentification = 3004;
inline constexpr int kChangerPollNoAnswer = 3100;
inline constexpr int kChangerPayoutNoAnswer = 3200;
inline constexpr int kChangerCoinTypeNoAnswer = 3300;
inline constexpr int kDiagnosticNoAnswer = 5000;
inline constexpr int kDiagnosticAckOnly = 5001;
inline constexpr int kDiagnosticNak = 5002;

// 08 RESET.
int ChangerReset(Bus& bus);
// 09 SETUP: level, country, scaling, decimals, tube routing, coin values, cash-box list.
int ChangerSetup(Bus& bus);
// 0A TUBE STATUS: counts and full flags of the tubes; makeHex keeps the answer in HexAnswer.
int ChangerTubeStatus(Bus& bus, bool makeHex);
// 0B POLL: the event code of the first event; further events in PollEvents.
int ChangerPoll(Bus& bus);
// 0C COIN TYPE with the settings' Cointype bytes.
int ChangerCoinType(Bus& bus);
// 0D DISPENSE count coins of coinType; tubeIndex's own counter is reduced first.
int ChangerDispense(Bus& bus, int count, int coinType, int tubeIndex);
// 0F 00 EXPANSION IDENTIFICATION.
int ChangerExpansionId(Bus& bus);
// 0F 01 FEATURE ENABLE.
int ChangerFeatureEnable(Bus& bus, std::uint32_t mask);
// 0F 02 ALTERNATIVE PAYOUT of value scaled units.
int ChangerAltPayout(Bus& bus, std::uint8_t value);
// 0F 03 PAYOUT STATUS: 0 after bookkeeping, 1 still paying out (ACK), 2 another single byte.
int ChangerPayoutStatus(Bus& bus);
// 0F 04 PAYOUT VALUE POLL: 3 while a payout runs.
int ChangerPayoutValuePoll(Bus& bus);
// 0F 05 DIAGNOSTIC STATUS: the index 1..33 of the first pair, 0 for an unknown pair.
int ChangerDiagnosticStatus(Bus& bus);
// The index of a diagnostic pair; hasSecond false when the answer carried only Z1.
[[nodiscard]] int DiagnosticIndex(std::uint8_t z1, std::uint8_t z2, bool hasSecond = true);
// 0F 06 / 0F 07: decoded like PAYOUT STATUS.
int ChangerManualFillReport(Bus& bus);
int ChangerManualPayoutReport(Bus& bus);
// 0F FF 15: the maker's expansion tube status.
int ChangerExpansionTubeStatus(Bus& bus);
// RESET, POLL until answered, SETUP, IDENTIFICATION, TUBE STATUS, COIN TYPE all enabled.
int ChangerStartup(Bus& bus);

// The value credited for coin type t: its coin value, token markers replaced by token values.
[[nodiscard]] double CreditValue(const Bus& bus, int coinType);
[[nodiscard]] double CreditValue(const ChangerState& changer, const VmcSettings& settings, int coinType);
// The tube index of a coin type (its last place in the routing list), -1 when it has no tube.
[[nodiscard]] int TubeIndexOf(const ChangerState& changer, int coinType);
// One scaled unit of the changer in currency units; 0 when the changer reported no scaling.
[[nodiscard]] double ChangerUnit(const ChangerState& changer);

} // namespace tolvan::mdb
