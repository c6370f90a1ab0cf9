#pragma once

#include <array>
#include <string>

namespace tolvan::sim {

enum class CoinRoute { Cashbox = 0, Tube = 1, Reject = 3 };

// Money and goods that moved through the emulated devices, counted on the device side so tests can
// compare it with what the program believes. Values are in currency units.
class Ledger {
public:
    void coinIn(int type, CoinRoute route, double value);
    // Coins taken by the K7 validator, kept apart from the changer's coin types.
    void k7CoinIn(int type, CoinRoute route, double value);
    void coinPaid(int type, int count, double value);
    void coinDispensedManually(int type, int count, double value);
    void coinFilled(int type, int count);
    void billStacked(int type, double value);
    void billReturned(int type);
    void fundsGranted(double value) { granted_ += value; }
    void fundsSpent(double value) { spent_ += value; }
    void fundsRevalued(double value) { revalued_ += value; }
    // Paid onto the card for an item put back (negative vend confirmed by VEND SUCCESS).
    void fundsRefunded(double value) { refunded_ += value; }
    void negativeVend(bool approved) { (approved ? negativeApproved_ : negativeDenied_) += 1; }
    // A table of the maker's file transfer written into the changer, in blocks.
    void tableWritten(int code, int blocks);
    void vend(bool approved) { (approved ? vendsApproved_ : vendsDenied_) += 1; }

    [[nodiscard]] std::string json() const;

private:
    struct CoinCounts {
        int tube = 0;
        int cashbox = 0;
        int reject = 0;
        int paid = 0;
        int manual = 0;
        int filled = 0;
    };
    struct BillCounts {
        int stacked = 0;
        int returned = 0;
    };
    static void Count(CoinCounts& c, CoinRoute route);

    std::array<CoinCounts, 16> coins_{};
    std::array<CoinCounts, 16> k7Coins_{};
    std::array<BillCounts, 16> bills_{};
    double coinsInValue_ = 0;
    double coinsPaidValue_ = 0;
    double billsValue_ = 0;
    double granted_ = 0;
    double spent_ = 0;
    double revalued_ = 0;
    int vendsApproved_ = 0;
    int vendsDenied_ = 0;
    double refunded_ = 0;
    int negativeApproved_ = 0;
    int negativeDenied_ = 0;
    std::array<int, 256> tablesWritten_{};
};

} // namespace tolvan::sim
