// The production window's record to and from the changer through the table exchange.
#include "service/production/production_exchange.h"

#include "service/tables/changer_table_exchange.h"

#include <algorithm>

namespace tolvan::service {
namespace {

constexpr int kReadTable35 = 5;
constexpr int kWriteTable35 = 4;
constexpr int kReadTable39 = 23;
constexpr int kReadTable40 = 19;
constexpr int kWriteTable39 = 12;
constexpr int kWriteTable40 = 10;
constexpr std::ptrdiff_t kTable35Bytes = 28;
constexpr std::ptrdiff_t kTable39Bytes = 6;
constexpr std::ptrdiff_t kTable40Bytes = 20;

} // namespace

int ReceiveProductionRecord(mdb::Bus& bus, ProductionFamily family, ProductionRecordBytes& record) {
    const mdb::ChangerDataStore& s = bus.store;
    if (family == ProductionFamily::V20V30) {
        const int result = ReadChangerTable(bus, kReadTable35, kVariantV20V30, nullptr);
        if (result == 0) {
            std::copy_n(s.TableAreaE.begin(), kTable35Bytes, record.begin());
        }
        return result;
    }
    int result = ReadChangerTable(bus, kReadTable39, kVariantV20V30, nullptr);
    if (result == 0) {
        result = ReadChangerTable(bus, kReadTable40, kVariantV20V30, nullptr);
    }
    if (result == 0) {
        std::copy_n(s.TableAreaE.begin(), kTable39Bytes, record.begin());
        std::copy_n(s.TableAreaC.begin(), kTable40Bytes, record.begin() + kTable39Bytes);
    }
    return result;
}

int SendProductionRecord(mdb::Bus& bus, ProductionFamily family, const ProductionRecordBytes& record) {
    mdb::ChangerDataStore& s = bus.store;
    if (family == ProductionFamily::V20V30) {
        std::copy_n(record.begin(), kTable35Bytes, s.TableAreaE.begin());
        return WriteChangerTable(bus, kWriteTable35);
    }
    std::copy_n(record.begin(), kTable39Bytes, s.TableAreaE.begin());
    std::copy_n(record.begin() + kTable39Bytes, kTable40Bytes, s.TableAreaC.begin());
    const int result = WriteChangerTable(bus, kWriteTable39);
    return result != 0 ? result : WriteChangerTable(bus, kWriteTable40);
}

} // namespace tolvan::service
