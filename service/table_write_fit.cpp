#include "service/table_write_fit.h"

#include "service/table_write_catalogue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace tolvan::service {
namespace {

// The r² records (tables 50 and 51) and its unlock block, written by the settings sheet.
constexpr std::array<std::pair<int, std::size_t>, 3> kR2Writes{{{0x32, 43}, {0x33, 22}, {0xFE, 9}}};

} // namespace

TableWriteFit GenericWriteFit(int code) {
    TableWriteFit fit;
    for (const WriteEntry& e : kWriteCatalogue) {
        if (e.code == code) {
            fit.lengths.push_back(e.bytes);
            fit.needsUnlock = true;
        }
    }
    for (const auto& [r2Code, bytes] : kR2Writes) {
        if (r2Code == code) {
            fit.lengths.push_back(bytes);
        }
    }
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
