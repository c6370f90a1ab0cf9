#pragma once

#include "service/production/production_records.h"

#include <functional>

class QWidget;

namespace tolvan::service::ui {

// Production's part of the run, kept by the service tools: the goods-out and customer records
// production loads once and writes to changer after changer (the end test, the production
// settings and the changer simulator share them), and the way into the production settings for
// a window of another tool (filled when the service tools register).
struct ProductionDesk {
    ProductionRecords records;
    std::function<void(QWidget* parent, int changerModelCode)> openSettings;
};

} // namespace tolvan::service::ui
