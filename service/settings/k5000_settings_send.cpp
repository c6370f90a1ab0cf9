#include "service/settings/k5000_settings_send.h"

#include "mdb/changer_commands.h"
#include "mdb/sessions.h"
#include "service/tables/changer_table_exchange.h"

#include <array>

namespace tolvan::service {

K5000SendResult SendK5000Settings(mdb::Bus& bus, const K5000SettingsForm& form,
                                  const std::function<void(int)>& progress) {
    if (std::string refusal = CheckK5000Form(form, bus.store); !refusal.empty()) {
        return {std::move(refusal), 0, 0};
    }
    StoreK5000Form(form, bus.store);
    if (mdb::CheckTesterInSession(bus) != 0 && mdb::ChangerStartup(bus) != 0) {
        return {"Fehler, Sendefehler !", 0, kTableNoAnswer};
    }
    struct Write {
        int request;
        int table;
        int progress;
    };
    static constexpr std::array<Write, 6> kWrites{
        {{6, 34, 35}, {7, 37, 50}, {8, 43, 60}, {9, 25, 70}, {10, 40, 80}, {11, 36, 80}}};
    for (const Write& w : kWrites) {
        if (const int r = WriteChangerTable(bus, w.request); r > 0) {
            return {"Fehler, Tabelle 24 konnte nicht geschrieben werden !", w.table, r};
        }
        if (progress) {
            progress(w.progress);
        }
    }
    return {};
}

} // namespace tolvan::service
