#pragma once

#include "service/production/production_records.h"

namespace tolvan::simulators {

// The records live with the changer service, which edits them and the end test writes them.
using ProductionRecords = service::ProductionRecords;

} // namespace tolvan::simulators
