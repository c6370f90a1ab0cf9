#include "service/settings/settings_tables.h"

#include <array>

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

// What a byte of the V20/V30 settings file holds.
std::string FieldOf(const TableByte& b) {
    static const std::array<const char*, 4> kTube{"L", "ML", "MR", "R"};
    const auto tube = [](int i) { return std::string(kTube[static_cast<std::size_t>(i)]); };
    switch (b.table) {
    case 24:
        return b.byte == 0 ? "hopper basis value" : "hopper value " + std::to_string(b.byte);
    case 34:
        return "tube cassette number";
    case 25:
        return b.byte == 4 ? "decimal point position" : "options";
    case 30:
        return "basis value";
    case 26:
        return "sorting combination " + std::to_string(b.byte / 2 + 1) +
               (b.byte % 2 == 0 ? " L, ML" : " MR, R");
    default:
        break;
    }
    if (b.byte >= 4 && b.byte <= 6) {
        return "single inhibit " + std::string(b.byte == 4 ? "1-8" : b.byte == 5 ? "9-16" : "17-20");
    }
    if (b.byte >= 11 && b.byte <= 14) {
        return "maximum number " + tube(b.byte - 11);
    }
    if (b.byte >= 15 && b.byte <= 18) {
        return "security stock " + tube(b.byte - 15);
    }
    if (b.byte >= 24 && b.byte <= 27) {
        return "float level " + tube(b.byte - 24);
    }
    switch (b.byte) {
    case 0:
    case 1:
    case 2:
        return "options";
    case 7:
    case 8:
        return "telephone code";
    case 9:
    case 10:
        return "currency code";
    case 19:
        return "string sensitivity";
    case 22:
        return "hopper activated";
    case 23:
        return "wake-up time";
    default:
        return "reserved";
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
    return "table " + std::to_string(b.table) + " byte " + std::to_string(b.byte) + " (" + FieldOf(b) + ")";
}

} // namespace tolvan::service
