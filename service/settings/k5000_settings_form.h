#pragma once

#include "mdb/changer_data_store.h"

#include <array>
#include <string>

namespace tolvan::service {

// The K5000's run-time fields: amounts as the user types them ("1.50"), times as "14:00".
struct K5000SettingsForm {
    std::array<std::string, 15> prices;
    std::array<std::string, 2> tokens;
    std::string acceptanceLimit;
    std::string highestChange;
    std::string subsidy;
    bool subsidyOn = false;
    std::string happyHourFrom;
    std::string happyHourTo;
    std::string happyHourDiscount;
    int coinCombination = 0; // 0..13
    std::array<bool, 16> inhibited{};
    int changeSlider = 0; // 0..10
    int picture = 0;
    struct Tube {
        std::string coinType;
        std::string maxNumber;
        std::string securityStock;
        std::string floatLevel;
    };
    std::array<Tube, 4> tubes; // L, ML, MR, R
};

[[nodiscard]] K5000SettingsForm K5000FormFromStore(const mdb::ChangerDataStore& store);
// The entry check: the first failing field's message ("Fehler, Preise richtig eingeben !"), empty
// when every field is good. Amounts are checked against the smallest coin of table 26.
[[nodiscard]] std::string CheckK5000Form(const K5000SettingsForm& form, const mdb::ChangerDataStore& store);
// The fields into the store; only after CheckK5000Form passed.
void StoreK5000Form(const K5000SettingsForm& form, mdb::ChangerDataStore& store);

} // namespace tolvan::service
