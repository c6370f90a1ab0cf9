#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tolvan::sim {

enum class CoinRoute { Cashbox = 0, Tube = 1, Reject = 3 };

// Money and goods that moved through the emulated devices, counted on the device side so tests can
// compare it with what the program believes. Values are in currency units.
class Ledger {
public:
    struct CoinCounts {
        int tube = 0;
        int cashbox = 0;
        int reject = 0;
        int paid = 0;
        int manual = 0; // dispensed by hand at the changer
        int filled = 0; // filled into the tubes by hand
    };
    struct BillCounts {
        int stacked = 0;
        int returned = 0;
    };

    void coinIn(int type, CoinRoute route, double value);
    // Coins taken by the K7 validator, kept apart from the changer's coin types.
    void k7CoinIn(int type, CoinRoute route, double value);
    // A coin 1..16 at the ccTalk validator: accepted, or rejected as inhibited.
    void ccTalkCoinIn(int coin, bool accepted);
    void coinPaid(int type, int count, double value);
    void coinDispensedManually(int type, int count, double value);
    void coinFilled(int type, int count);
    // A coin the hopper dropped into the changer.
    void hopperDropped(double value) {
        ++hopperCoins_;
        hopperValue_ += value;
    }
    // A bill held in escrow until it is stacked or returned.
    void billEscrowed(int type) { billInEscrow_ = type; }
    void billStacked(int type, double value);
    void billReturned(int type);
    void fundsGranted(double value) { granted_ += value; }
    void fundsSpent(double value) { spent_ += value; }
    void fundsRevalued(double value) { revalued_ += value; }
    // Paid onto the card for an item put back (negative vend confirmed by VEND SUCCESS).
    void fundsRefunded(double value) { refunded_ += value; }
    // Funds that left with the card when its session ended (SESSION COMPLETE or a reset).
    void fundsReturned(double value) { returned_ += value; }
    // Money of POLL events a reset threw away before the VMC took them.
    void eventsVoided(double value) { voided_ += value; }
    // A bill the VMC sent to the stacker whose STACKED event a reset threw away: counted as voided
    // until the VMC reads the stacker, which shows it.
    void billAwaitingReadBack(double value) { awaitingReadBack_ += value; }
    void stackerReadBack() { awaitingReadBack_ = 0; }
    void negativeVend(bool approved) { (approved ? negativeApproved_ : negativeDenied_) += 1; }
    // A table of the maker's file transfer written into the changer, in blocks; data is D1..D30 of
    // each block in turn.
    void tableWritten(int code, int blocks, std::vector<std::uint8_t> data = {});
    void vend(bool approved) { (approved ? vendsApproved_ : vendsDenied_) += 1; }

    [[nodiscard]] std::string json() const;

    // What the ledger's JSON says, typed. Types outside 0..15 count nothing.
    [[nodiscard]] CoinCounts coins(int type) const;
    [[nodiscard]] CoinCounts k7Coins(int type) const;
    // Coins the ccTalk validator accepted (coin 1..16; 0 for all) and rejected as inhibited.
    [[nodiscard]] int ccTalkAccepted(int coin = 0) const;
    [[nodiscard]] int ccTalkRejected() const { return ccTalkRejected_; }
    [[nodiscard]] BillCounts bills(int type) const;
    // The type of the bill the validator holds in escrow, -1 none.
    [[nodiscard]] int billInEscrow() const { return billInEscrow_; }
    [[nodiscard]] double coinsInValue() const { return coinsInValue_; }
    [[nodiscard]] double coinsPaidValue() const { return coinsPaidValue_; }
    [[nodiscard]] double billsStackedValue() const { return billsValue_; }
    [[nodiscard]] double granted() const { return granted_; }
    [[nodiscard]] double spent() const { return spent_; }
    [[nodiscard]] double revalued() const { return revalued_; }
    [[nodiscard]] double returned() const { return returned_; }
    [[nodiscard]] double voided() const { return voided_ + awaitingReadBack_; }
    [[nodiscard]] int vendsApproved() const { return vendsApproved_; }
    [[nodiscard]] int vendsDenied() const { return vendsDenied_; }
    [[nodiscard]] int tablesWritten(int code) const;
    // The data of each write of a table, oldest first.
    [[nodiscard]] std::vector<std::vector<std::uint8_t>> tableWrites(int code) const;
    [[nodiscard]] int hopperCoins() const { return hopperCoins_; }
    [[nodiscard]] double hopperValue() const { return hopperValue_; }

private:
    static void Count(CoinCounts& c, CoinRoute route);

    std::array<CoinCounts, 16> coins_{};
    std::array<CoinCounts, 16> k7Coins_{};
    std::array<int, 17> ccTalkAccepted_{};
    int ccTalkRejected_ = 0;
    std::array<BillCounts, 16> bills_{};
    int billInEscrow_ = -1;
    double coinsInValue_ = 0;
    double coinsPaidValue_ = 0;
    double billsValue_ = 0;
    double granted_ = 0;
    double spent_ = 0;
    double revalued_ = 0;
    int vendsApproved_ = 0;
    int vendsDenied_ = 0;
    double refunded_ = 0;
    double returned_ = 0;
    double voided_ = 0;
    double awaitingReadBack_ = 0;
    int negativeApproved_ = 0;
    int negativeDenied_ = 0;
    std::array<int, 256> tablesWritten_{};
    std::map<int, std::vector<std::vector<std::uint8_t>>> tableWrites_;
    int hopperCoins_ = 0;
    double hopperValue_ = 0;
};

} // namespace tolvan::sim
