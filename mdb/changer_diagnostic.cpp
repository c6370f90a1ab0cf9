// DIAGNOSTIC STATUS: the first (Z1, Z2) pair as the index of its text.
#include "mdb/changer_commands.h"
#include "mdb/mdb_exchange.h"

#include <array>

namespace tolvan::mdb {
namespace {

constexpr int kAnyZ2 = -1;

struct DiagnosticRow {
    int z1;
    int z2;
    int index;
};

constexpr std::array<DiagnosticRow, 33> kRows{{
    {0x01, kAnyZ2, 1}, {0x02, kAnyZ2, 2}, {0x03, kAnyZ2, 3}, {0x04, kAnyZ2, 4},  {0x05, 0x10, 5},
    {0x05, 0x20, 6},   {0x06, kAnyZ2, 7}, {0x10, 0x00, 8},   {0x10, 0x01, 9},    {0x10, 0x02, 10},
    {0x10, 0x03, 11},  {0x11, 0x00, 12},  {0x11, 0x10, 13},  {0x11, 0x11, 14},   {0x11, 0x30, 15},
    {0x11, 0x41, 16},  {0x11, 0x50, 17},  {0x11, 0x51, 18},  {0x11, 0x52, 19},   {0x11, 0x53, 20},
    {0x11, 0x54, 21},  {0x12, 0x00, 22},  {0x12, 0x30, 23},  {0x12, 0x31, 24},   {0x12, 0x40, 25},
    {0x12, 0x50, 26},  {0x13, 0x00, 27},  {0x13, 0x10, 28},  {0x14, kAnyZ2, 29}, {0x15, 0x00, 30},
    {0x15, 0x02, 31},  {0x15, 0x03, 32},  {0x15, 0x04, 33},
}};

} // namespace

int DiagnosticIndex(std::uint8_t z1, std::uint8_t z2, bool hasSecond) {
    for (const DiagnosticRow& row : kRows) {
        if (row.z1 == z1 && (row.z2 == kAnyZ2 || (hasSecond && row.z2 == z2))) {
            return row.index;
        }
    }
    return 0;
}

int ChangerDiagnosticStatus(Bus& bus) {
    const MdbAnswer a = Exchange(bus, {0x0F, 0x05});
    if (a.none()) {
        return kDiagnosticNoAnswer;
    }
    if (a.single()) {
        return a.first() == 0x00 ? kDiagnosticAckOnly : kDiagnosticNak;
    }
    return DiagnosticIndex(a.at(0), a.at(1), a.size() >= 2);
}

} // namespace tolvan::mdb
