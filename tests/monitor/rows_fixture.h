#pragma once

#include "monitor/monitor_rows.h"
#include "monitor/row_builder.h"

#include <string>
#include <vector>

namespace tolvan::monitor::test {

// The side of a record: the controller (master) or the peripheral (slave).
inline constexpr bool M = false;
inline constexpr bool S = true;

// Records written the way they read in a capture: M/S for the side, '*' for the ninth bit.
struct Rec {
    bool slave;
    bool ninth;
    std::uint8_t data;
    int ticks = 10;
};

inline CaptureRecord Make(const Rec& r) {
    const auto status =
        static_cast<std::uint8_t>((r.slave ? 0x40 : 0) | (r.ninth ? 0x10 : 0) | ((r.ticks >> 8) & 0x0F));
    return CaptureRecord{status, static_cast<std::uint8_t>(r.ticks & 0xFF), r.data};
}

// Each row as "master|slave|response|absolute".
inline std::vector<std::string> Decode(MonitorVariant variant, const std::vector<Rec>& recs) {
    MonitorRows rows;
    RowBuilder builder(variant, rows);
    for (const Rec& r : recs) {
        builder.add(Make(r));
    }
    std::vector<std::string> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out.push_back(rows.masterText(i) + "|" + rows.slaveText(i) + "|" + rows.responseText(i) + "|" +
                      rows.absoluteText(i));
    }
    return out;
}

} // namespace tolvan::monitor::test
