#pragma once

#include <array>
#include <string>

namespace tolvan::mdb {

inline constexpr int kBillTypes = 16;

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
    // Bills reported stacked whose type has no value: nothing credited, counted here.
    int UncreditedBills = 0;
    std::string BvManufacturer;
    std::string BvSerial;
    std::string BvModel;
    std::string BvSoftware;
};

} // namespace tolvan::mdb
