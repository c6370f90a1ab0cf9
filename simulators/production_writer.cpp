#include "simulators/production_writer.h"

#include "mdb/changer_commands.h"
#include "service/tables/changer_table_exchange.h"

#include <algorithm>

namespace tolvan::simulators {
namespace {

constexpr int kProductionRetries = 6;
constexpr platform::Milliseconds kPollPause{200};

// What reading the changer's table before the write and the write itself gave.
struct TableWrite {
    int read = 0;
    int written = 0;
};

// The record into the changer's tables: all 28 bytes of table 35 of a V20/V30 (model code 5), the
// first eight into tables 39 and 40 of a K5000 (4). Each is read first; nothing is written when
// that fails.
TableWrite WriteRecordTables(mdb::Bus& bus, const std::array<int, 28>& data, int changerModelCode) {
    auto& store = bus.store;
    TableWrite t;
    if (changerModelCode == 5) {
        t.read = service::ReadChangerTable(bus, 5, service::kVariantV20V30, nullptr);
        if (t.read == 0) {
            std::copy(data.begin(), data.end(), store.TableAreaE.begin());
            t.written = service::WriteChangerTable(bus, 4);
        }
        return t;
    }
    t.read = service::ReadChangerTable(bus, 23, service::kVariantV20V30, nullptr);
    if (t.read == 0) {
        t.read = service::ReadChangerTable(bus, 19, service::kVariantV20V30, nullptr);
    }
    if (t.read == 0) {
        std::copy_n(data.begin(), 6, store.TableAreaE.begin());
        std::copy_n(data.begin() + 6, 2, store.TableAreaC.begin());
        t.written = service::WriteChangerTable(bus, 10);
        if (t.written == 0) {
            t.written = service::WriteChangerTable(bus, 12);
        }
    }
    return t;
}

// The changer restarts with the new tables; a few polls give it the time.
void PollUntilAnswered(mdb::Bus& bus) {
    for (int i = 0; i < kProductionRetries; ++i) {
        if (mdb::ChangerPoll(bus) == 0) {
            break;
        }
        bus.clock().sleep(kPollPause);
    }
}

} // namespace

void ProductionWriter::settingsDone() {
    goodsOutWrites_ = 0;
    customerWrites_ = 0;
    view_.goodsOutWrites = 0;
    view_.customerWrites = 0;
}

std::string ProductionQuestion(const service::ProductionRecords* records, ProductionRecord record,
                               int goodsOutWrites, int customerWrites) {
    const bool goodsOut = record == ProductionRecord::GoodsOut;
    const bool loaded = records != nullptr && (goodsOut ? records->goodsOutLoaded : records->customerLoaded);
    if (!loaded) {
        return {};
    }
    if (goodsOut && customerWrites < goodsOutWrites) {
        return "Kundendaten wurden nicht genauso oft geschrieben wie Warenausgangsdaten. OK um "
               "Warenausgangsdaten trotzdem zu schreiben";
    }
    if (!goodsOut && customerWrites >= goodsOutWrites) {
        return "Warenausgangsdaten wurden vorher nicht geschrieben. OK um trotzdem die Kundendaten zu "
               "schreiben.";
    }
    return {};
}

void ProductionWriter::write(mdb::Bus& bus, ProductionRecord record, bool confirmed, int changerModelCode) {
    const bool goodsOut = record == ProductionRecord::GoodsOut;
    const bool loaded =
        records_ != nullptr && (goodsOut ? records_->goodsOutLoaded : records_->customerLoaded);
    if (!loaded) {
        if (goodsOut) {
            AddMessage(view_, "Noch keine Warenausgang Daten geladen !", "Tolvan", MessageIcon::Warning);
        } else {
            AddMessage(view_, "Noch keine Kundeneinstellungsdaten geladen !", "Tolvan",
                       MessageIcon::Information);
        }
        return;
    }
    if (!ProductionQuestion(records_, record, goodsOutWrites_, customerWrites_).empty()) {
        if (!confirmed) {
            AddMessage(view_, "Daten wurden nicht geschrieben", "Info", MessageIcon::Information);
            return;
        }
        int& writes = goodsOut ? goodsOutWrites_ : customerWrites_;
        --writes;
    }
    // A record goes only into a changer of its own family: the tables differ byte for byte.
    const service::ProductionFamily family = goodsOut ? records_->goodsOutFamily : records_->customerFamily;
    const bool k5000 = changerModelCode == 4;
    if ((changerModelCode == 5 || k5000) && (family == service::ProductionFamily::K5000) != k5000) {
        AddMessage(view_,
                   std::string(k5000 ? "Keine K5000 " : "Keine V20 ") +
                       (goodsOut ? "Warenausgangseinstellungen" : "Kundeneinstellungen"),
                   "Tolvan", MessageIcon::Error);
        return;
    }
    const std::array<int, 28>& data = goodsOut ? records_->goodsOut : records_->customer;
    if (changerModelCode != 5 && changerModelCode != 4) {
        return;
    }
    const auto [read, written] = WriteRecordTables(bus, data, changerModelCode);
    if (read != 0) {
        AddMessage(view_, "Fehler beim Datenladen ! ", "Tolvan", MessageIcon::Error);
        return;
    }
    if (written != 0) {
        AddMessage(view_, "Komunikationsfehler ", "Message", MessageIcon::Error);
        return;
    }
    AddMessage(view_, goodsOut ? "Warenausgang Daten geschrieben !" : "Kundeneinstellungsdaten geschrieben !",
               "Tolvan", MessageIcon::Information);
    PollUntilAnswered(bus);
    if (goodsOut) {
        ++goodsOutWrites_;
    } else {
        customerWrites_ = goodsOutWrites_;
    }
    view_.goodsOutWrites = goodsOutWrites_;
    view_.customerWrites = customerWrites_;
}

} // namespace tolvan::simulators
