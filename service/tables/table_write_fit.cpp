#include "service/tables/table_write_fit.h"

#include "service/tables/table_write_catalogue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace tolvan::service {
namespace {

// The r² records (tables 50 and 51) and its unlock block, written by the settings sheet.
constexpr std::array<std::pair<int, std::size_t>, 3> kR2Writes{{{0x32, 43}, {0x33, 22}, {0xFE, 9}}};
// The V20/V30 tables the settings read but no write request writes: table 27, the tube counters.
constexpr std::array<std::pair<int, std::size_t>, 1> kV20V30Tables{{{0x32, 30}}};

bool serves(Family entry, TableFamily family) {
    return family == TableFamily::Unknown ||
           (entry == Family::V20V30 ? family == TableFamily::V20V30 : family == TableFamily::K5000);
}

} // namespace

TableWriteFit GenericWriteFit(int code, TableFamily family) {
    TableWriteFit fit;
    for (const WriteEntry& e : kWriteCatalogue) {
        if (e.code == code && serves(e.family, family)) {
            fit.lengths.push_back(e.bytes);
            fit.needsUnlock = true;
        }
    }
    const auto addTables = [&](const auto& tables, TableFamily owner) {
        for (const auto& [tableCode, bytes] : tables) {
            if (tableCode == code && (family == owner || family == TableFamily::Unknown)) {
                fit.lengths.push_back(bytes);
            }
        }
    };
    addTables(kR2Writes, TableFamily::R2);
    addTables(kV20V30Tables, TableFamily::V20V30);
    std::sort(fit.lengths.begin(), fit.lengths.end());
    fit.lengths.erase(std::unique(fit.lengths.begin(), fit.lengths.end()), fit.lengths.end());
    fit.most = fit.lengths.empty() ? kUnknownTableMostBytes : fit.lengths.back();
    return fit;
}

bool FitsTable(const TableWriteFit& fit, std::size_t length) {
    if (fit.lengths.empty()) {
        return length >= 1 && length <= fit.most;
    }
    return std::find(fit.lengths.begin(), fit.lengths.end(), length) != fit.lengths.end();
}

} // namespace tolvan::service
