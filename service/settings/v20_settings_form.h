#pragma once

#include "mdb/changer_data_store.h"

#include <array>
#include <string>

namespace tolvan::service {

// The fields of the V20/V30 settings pages as the technician sees and edits them.
struct V20SettingsForm {
    // 0 basis data (read-only)
    std::string softwareVersion, manufacturingDate, serialNumber, sapNumber, adjustmentDate;
    // 1 special data
    std::string telephoneCode, currencyCode, basisValue;
    int decimalPoint = -1; // list index 0..4 for positions 1..5, -1 none selected
    // 2 tube cassette combinations
    std::string tubeCassette;
    std::array<std::string, 4> tubeValueHex, tubeValue;
    std::array<std::string, 16> counters; // rows full, 75 %, 50 %, empty; columns L, ML, MR, R
    // 3 sorting data: 16 combinations x tubes L, ML, MR, R, one letter each
    std::array<std::array<std::string, 4>, 16> sorting;
    // 4 tube data, tubes L, ML, MR, R
    std::array<std::string, 4> maxNumber, securityStock, floatLevel;
    bool paySecurityStock = false, transmitSecurityStock = false, noTubeCounterCorrection = false,
         fillToFloatLevel = false;
    // 5 special settings
    std::string stringSensitivity, wakeUpTime;
    bool blockCashboxWhenFilling = false, permanentReturn = false, rerouteOnString = false,
         hiddenOption = false;
    // 6 keyboard: 0 enabled, 1 disabled, 2 disabled but can be enabled by the machine
    int keyboard = 0;
    // 7 single inhibit of coins 1..20
    std::array<bool, 20> inhibit{};
    // 8 hopper data
    bool hopperActivated = false;
    std::array<std::string, 5> hopper; // basis value, values 1..4

    bool operator==(const V20SettingsForm&) const = default;
};

// The pages from the store's tables 24, 25, 26, 27, 30, 34, 35 and the identification block.
[[nodiscard]] V20SettingsForm FormFromStore(const mdb::ChangerDataStore& store);
// MainText of a Send refused because the last reading did not bring every table.
inline constexpr int kTextNotAllRead = 545;
// MainText of a refused telephone code, currency code or tube value: at most four digits.
inline constexpr int kTextHalvesRefused = 546;

// The first entry check that fails (its MainText number, 238..246, then kTextHalvesRefused), 0
// when all pass. The store holds the bytes the form was made from: a half-byte field still showing
// them passes whatever it shows.
[[nodiscard]] int CheckForm(const V20SettingsForm& form, const mdb::ChangerDataStore& store);
// The telephone code, currency code and tube values as shown, or at most four digits each.
[[nodiscard]] bool HalfByteFieldsGood(const V20SettingsForm& form, const mdb::ChangerDataStore& store);
// The fields back into the store's tables (a checked form). Fields whose text still shows the
// stored byte keep it, so a conversion that is not exact (wake-up time) changes nothing unasked.
void FormToStore(const V20SettingsForm& form, mdb::ChangerDataStore& store);

// Wake-up byte in seconds (x 0.264, up when the fraction exceeds 0.49).
[[nodiscard]] int WakeUpSeconds(int byte);
// Decimal number of a field; text that is no number counts as 0.
[[nodiscard]] long FieldNumber(const std::string& text);

} // namespace tolvan::service
