#include "service/production/production_record_file.h"

#include "service/settings/settings_file.h"
#include "service/settings/settings_tables.h"

#include <algorithm>
#include <vector>

namespace tolvan::service {
namespace {

constexpr int kSettingsTable = 35;

SettingsFamily MakeLayout(const char* productWord) {
    SettingsFamily f{"V20/V30", productWord, 0, {}, {}, {}, "Version 1"};
    for (int b = 0; b < static_cast<int>(ProductionRecordBytes{}.size()); ++b) {
        f.fileBytes.push_back({kSettingsTable, b});
    }
    return f;
}

// The bytes are written in record order whatever the family; only the product word differs.
const SettingsFamily& RecordLayout(ProductionFamily family) {
    static const SettingsFamily v20 = MakeLayout("Tolvan");
    static const SettingsFamily k5000 = MakeLayout("Tolvan K5000");
    return family == ProductionFamily::K5000 ? k5000 : v20;
}

} // namespace

std::string WriteProductionRecord(const ProductionRecordBytes& record, ProductionFamily family) {
    mdb::ChangerDataStore store;
    std::copy(record.begin(), record.end(), store.TableAreaE.begin());
    return WriteSettingsFile(RecordLayout(family), store);
}

int ReadProductionRecord(std::string_view text, ProductionRecordBytes& record, ProductionFamily& family,
                         int* wrongLine) {
    int result = kSettingsFileForeign;
    for (const ProductionFamily f : {ProductionFamily::V20V30, ProductionFamily::K5000}) {
        const SettingsFileValues parsed = ParseSettingsFile(RecordLayout(f), text);
        if (parsed.result == 0) {
            std::copy(parsed.values.begin(), parsed.values.end(), record.begin());
            family = f;
            return 0;
        }
        if (parsed.result != kSettingsFileForeign) {
            result = parsed.result;
            if (wrongLine != nullptr) {
                *wrongLine = parsed.line;
            }
        }
    }
    return result;
}

int ReadProductionRecord(std::string_view text, ProductionRecordBytes& record, int* wrongLine) {
    ProductionRecordBytes read{};
    ProductionFamily family = ProductionFamily::V20V30;
    const int result = ReadProductionRecord(text, read, family, wrongLine);
    if (result != 0) {
        return result;
    }
    if (family != ProductionFamily::V20V30) {
        return kSettingsFileForeign;
    }
    record = read;
    return 0;
}

std::string ProductionRecordField(int line) {
    const std::vector<TableByte>& bytes = RecordLayout(ProductionFamily::V20V30).fileBytes;
    if (line < 2 || static_cast<std::size_t>(line - 2) >= bytes.size()) {
        return {};
    }
    return ByteName(bytes[static_cast<std::size_t>(line - 2)]);
}

int LoadProductionRecord(std::string_view text, ProductionSlot slot, ProductionRecords& records) {
    const bool goodsOut = slot == ProductionSlot::GoodsOut;
    const int result = ReadProductionRecord(text, goodsOut ? records.goodsOut : records.customer,
                                            goodsOut ? records.goodsOutFamily : records.customerFamily);
    if (result == 0) {
        (goodsOut ? records.goodsOutLoaded : records.customerLoaded) = true;
    }
    return result;
}

} // namespace tolvan::service
