#pragma once

#include "mdb/bus.h"
#include "service/production/production_records.h"
#include "simulators/changer_simulator_view.h"

#include <string>

namespace tolvan::simulators {

// Which production record a production button writes.
enum class ProductionRecord { GoodsOut, Customer };

// Production writes the goods-out record and then the customer record into each changer; the
// counts of both writes show whether a changer got the one without the other.
class ProductionWriter {
public:
    ProductionWriter(ChangerSimulatorView& view, const service::ProductionRecords* records)
        : view_(view), records_(records) {}

    // The settings were loaded again: both counts start from 0.
    void settingsDone();
    // Writes the record into a changer of model code 4 or 5; confirmed answers ProductionQuestion.
    void write(mdb::Bus& bus, ProductionRecord record, bool confirmed, int changerModelCode);

private:
    ChangerSimulatorView& view_;
    const service::ProductionRecords* records_;
    int goodsOutWrites_ = 0;
    int customerWrites_ = 0;
};

// The question a production button asks before it writes, empty when it asks none.
[[nodiscard]] std::string ProductionQuestion(const service::ProductionRecords* records,
                                             ProductionRecord record, int goodsOutWrites, int customerWrites);

} // namespace tolvan::simulators
