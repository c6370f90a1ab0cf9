#pragma once

#include "service/production/production_records.h"

#include <array>
#include <optional>
#include <string>

namespace tolvan::service {

// 5 is a V20/V30, 4 a K5000; any other changer has no production record.
[[nodiscard]] std::optional<ProductionFamily> ProductionFamilyOf(int changerModelCode);

// The production window's fields, tubes in the order L, ML, MR, R.
struct ProductionForm {
    int keyboard = 0; // 0 enabled, 1 disabled, 2 disabled but can be enabled by the machine
    std::array<std::string, 4> maxNumber, securityStock, floatLevel;
    bool paySecurityStock = false, noTubeCounterCorrection = false, blockCashboxWhenFilling = false,
         permanentReturn = false, rerouteOnString = false;
    std::string wakeUp, stringAddition;
    bool hopperActivated = false;
    std::array<bool, 20> inhibit{}; // coins 1..20

    bool operator==(const ProductionForm&) const = default;
};

[[nodiscard]] ProductionForm ProductionFormFromRecord(const ProductionRecordBytes& record,
                                                      ProductionFamily family);
// The fields into the record; bytes and bits without a field keep their values, and so does a
// number whose text still shows its byte.
void ProductionFormToRecord(const ProductionForm& form, ProductionFamily family,
                            ProductionRecordBytes& record);

} // namespace tolvan::service
