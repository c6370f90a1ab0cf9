#pragma once

#include "mdb/bus.h"
#include "service/settings/k5000_settings_form.h"

#include <functional>
#include <string>

namespace tolvan::service {

struct K5000SendResult {
    std::string message;  // empty when all six tables went; else the refusal or the write failure
    int failedTable = 0;  // the table whose write failed
    int failedResult = 0; // its result code
};

// Send: the entry check (nothing is written when it fails), the fields into the store, then tables
// 34, 37, 43, 25, 40 and 36 in turn, stopping at the first failing write. progress gets 35, 50, 60,
// 70, 80, 80 as the tables go.
[[nodiscard]] K5000SendResult SendK5000Settings(mdb::Bus& bus, const K5000SettingsForm& form,
                                                const std::function<void(int)>& progress = {});

} // namespace tolvan::service
