#pragma once

#include <array>
#include <string>

namespace tolvan::mdb {

// The maker's status record, as far as the table exchange keeps it: the flags and the raw bytes
// D1..D30 of the last status block for the diagnostics to decode.
struct StatusStore {
    int valid = 0; // 1 after a status block of the expected layout
    int level = 0;
    int errorSummary = 0;
    int frameFlags = 0;
    int endTestSummary = 0;
    std::array<int, 30> record{};
};

// The byte areas the table reads fill and the table writes send from, one integer per byte.
struct ChangerDataStore {
    StatusStore Status;
    std::array<int, 28> MeasureStore{};
    std::array<int, 31> IdentStore{};
    std::array<int, 30> TableAreaA{};
    std::array<int, 10> TableAreaB{};
    std::array<int, 20> TableAreaC{};
    std::array<int, 30> TableAreaD{};
    std::array<int, 31> TableAreaE{};
    std::array<int, 32> TableAreaF{};
    std::array<int, 30> TableAreaG{};
    std::array<int, 10> TableAreaH{};
    std::array<int, 10> TableAreaI{};
    std::array<int, 1> TableAreaJ{};
    std::array<int, 60> TableAreaK{};
};

// The unlock key texts of the two changer families, read from the settings file.
struct UnlockKeys {
    std::string V20V30; // 12 characters
    std::string K5000;  // 10 characters
};

} // namespace tolvan::mdb
