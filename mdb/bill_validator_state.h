#pragma once

#include <array>
#include <string>
#include <vector>

namespace tolvan::mdb {

inline constexpr int kBillTypes = 16;

// What the VMC knows of the bill in escrow and of the stacker between polls, so that after a lost
// answer the validator is read back (its next POLL, its STACKER) instead of being assumed.
struct BillEscrow {
    int bill = -1;                // the type reported in escrow whose stacked or returned event is due
    int sent = -1;                // the ESCROW the validator acknowledged for it: 1 stack, 0 return
    int choice = 1;               // what an ESCROW sent again does with the bill: 1 stack, 0 return
    bool probeDue = false;        // a lost answer may have put a bill in escrow unseen: send ESCROW once
    bool readBackDue = false;     // read the stacker at the next idle poll
    int idlePolls = 0;            // idle polls since the ESCROW was acknowledged
    std::vector<int> unaccounted; // bills sent to the stacker whose stacked event never came
    int stackerBills = -1;        // bills in the stacker as the events tell, -1 unknown
};

// The bill validator's picture. Kept apart from the changer's cash-box list and identification so
// that a validator beside a changer does not overwrite them; the credit is the changer state's.
struct BillValidatorState {
    int BvLevel = 0;
    int BvScaling = 0;
    int BvDecimals = 0;
    int BvStackerCapacity = 0;
    std::string BvCountryText;
    int CashboxTypeCount = 0;
    std::array<int, kBillTypes> CashboxType{};
    std::array<double, kBillTypes> BillValue{};
    int BvStackerStatus = 0;
    int StackerFull = 0;
    int BvEscrowCapable = 0; // SETUP byte 10: FF when bills can be held in escrow
    // Bills stacked whose value is not known (a type without value, or found in the stacker after
    // the event that named them was lost): nothing credited, counted here.
    int UncreditedBills = 0;
    BillEscrow escrow;
    std::string BvManufacturer;
    std::string BvSerial;
    std::string BvModel;
    std::string BvSoftware;
};

} // namespace tolvan::mdb
