#pragma once

#include <cstddef>
#include <vector>

namespace tolvan::service {

// How many bytes a generic write to a table code may carry. Bytes behind the data up to the end
// of its block are written as 00, so a known table takes exactly one of its known lengths; a code
// the program does not know takes 1 to 90 bytes (three blocks, the most any of its tables holds).
struct TableWriteFit {
    std::vector<std::size_t> lengths; // the known lengths, empty for an unknown code
    std::size_t most = 0;             // the longest data accepted
    bool needsUnlock = false;         // the changer takes it only right after its unlock block
};

inline constexpr std::size_t kUnknownTableMostBytes = 90;

// The family of the changer written to: one code is another table on another family (0x32 is
// table 27 of a V20/V30, 30 bytes, and record A of an r2, 43). Unknown takes what any family knows.
enum class TableFamily { V20V30, K5000, R2, Unknown };

[[nodiscard]] TableWriteFit GenericWriteFit(int code, TableFamily family);
[[nodiscard]] bool FitsTable(const TableWriteFit& fit, std::size_t length);

} // namespace tolvan::service
