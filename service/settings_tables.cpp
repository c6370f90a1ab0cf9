#include "service/settings_tables.h"

namespace tolvan::service {
namespace {

std::vector<TableByte> v20FileBytes() {
    std::vector<TableByte> out;
    const auto add = [&out](int table, int from, int to) {
        for (int b = from; b <= to; ++b) {
            out.push_back({table, b});
        }
    };
    add(24, 0, 4);
    add(34, 0, 0);
    add(25, 0, 0);
    add(25, 4, 4);
    add(30, 0, 0);
    add(35, 0, 2);
    add(35, 4, 19);
    add(35, 22, 27);
    add(26, 0, 31);
    return out;
}

template <class Span, class Store>
Span AreaOf(Store& s, int table) {
    switch (table) {
    case 24:
        return s.TableAreaA;
    case 25:
        return s.TableAreaB;
    case 26:
        return s.TableAreaF;
    case 27:
        return s.TableAreaG;
    case 30:
        return s.TableAreaD;
    case 34:
        return s.TableAreaC;
    case 35:
        return s.TableAreaE;
    default:
        return {};
    }
}

} // namespace

const SettingsFamily& V20V30Settings() {
    static const SettingsFamily family{
        "V20/V30",
        "Tolvan",
        4,
        {{35, 5, 4}, {26, 6, 5}, {34, 7, 1}, {30, 8, 3}, {27, 9, -1}, {25, 10, 2}, {24, 11, 0}},
        {{24, 11, 0}, {26, 6, 5}, {25, 10, 2}, {30, 8, 3}, {35, 5, 4}, {34, 7, 1}},
        v20FileBytes(),
        "Version 1",
    };
    return family;
}

std::span<int> TableArea(mdb::ChangerDataStore& s, int table) {
    return AreaOf<std::span<int>>(s, table);
}

std::span<const int> TableArea(const mdb::ChangerDataStore& s, int table) {
    return AreaOf<std::span<const int>>(s, table);
}

std::string ByteName(const TableByte& b) {
    return "table " + std::to_string(b.table) + " byte " + std::to_string(b.byte);
}

} // namespace tolvan::service
