#pragma once

#include "mdb/bus.h"
#include "service/production/production_form.h"
#include "service/production/production_records.h"

namespace tolvan::service {

// The connected changer's settings record into record (V20/V30: read request 5; K5000: 23, then
// 19). The table exchange's result; record changes only on success.
int ReceiveProductionRecord(mdb::Bus& bus, ProductionFamily family, ProductionRecordBytes& record);
// record into the store and to the changer (V20/V30: write request 4; K5000: 12, then 10).
int SendProductionRecord(mdb::Bus& bus, ProductionFamily family, const ProductionRecordBytes& record);

} // namespace tolvan::service
