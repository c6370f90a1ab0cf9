#include "service/production_record_file.h"

#include "service/settings_file.h"
#include "service/settings_tables.h"

#include <algorithm>

namespace tolvan::service {
namespace {

constexpr int kSettingsTable = 35;

const SettingsFamily& RecordLayout() {
    static const SettingsFamily layout = [] {
        SettingsFamily f{"V20/V30", "Tolvan", 0, {}, {}, {}, "Version 1"};
        for (int b = 0; b < static_cast<int>(ProductionRecordBytes{}.size()); ++b) {
            f.fileBytes.push_back({kSettingsTable, b});
        }
        return f;
    }();
    return layout;
}

} // namespace

std::string WriteProductionRecord(const ProductionRecordBytes& record) {
    mdb::ChangerDataStore store;
    std::copy(record.begin(), record.end(), store.TableAreaE.begin());
    return WriteSettingsFile(RecordLayout(), store);
}

int ReadProductionRecord(std::string_view text, ProductionRecordBytes& record) {
    const SettingsFileValues parsed = ParseSettingsFile(RecordLayout(), text);
    if (parsed.result != 0) {
        return parsed.result;
    }
    std::copy(parsed.values.begin(), parsed.values.end(), record.begin());
    return 0;
}

int LoadProductionRecord(std::string_view text, ProductionSlot slot, ProductionRecords& records) {
    const bool goodsOut = slot == ProductionSlot::GoodsOut;
    const int result = ReadProductionRecord(text, goodsOut ? records.goodsOut : records.customer);
    if (result == 0) {
        (goodsOut ? records.goodsOutLoaded : records.customerLoaded) = true;
    }
    return result;
}

} // namespace tolvan::service
