/*
 * Appends to a data answer its one-byte sum, so F0 20 goes out as F0 20 10.
 */
#include "sim/mdb_answer.h"

namespace tolvan::sim {

std::uint8_t MdbChecksum(std::span<const std::uint8_t> bytes) {
    unsigned sum = 0;
    for (const std::uint8_t b : bytes) {
        sum += b;
    }
    return static_cast<std::uint8_t>(sum & 0xFFU);
}

BusAnswer BusAnswer::Data(std::span<const std::uint8_t> data) {
    BusAnswer a;
    a.bytes.assign(data.begin(), data.end());
    // Empty data leaves only 00, the same byte as an ACK.
    a.bytes.push_back(MdbChecksum(data));
    return a;
}

} // namespace tolvan::sim
