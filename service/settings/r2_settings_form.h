#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace tolvan::service {

// The r2's two configuration records as read: table 50 (A) and table 51 (B), raw bytes.
using R2Record = std::array<std::uint8_t, 100>;
inline constexpr std::size_t kR2RecordAWritten = 43;
inline constexpr std::size_t kR2RecordBWritten = 22;

enum class R2Page { Device, TubeData, Coins, Misc };
enum class R2Keys { Enabled, Disabled, ByMachine };

// The fields of the four pages as the sheet shows them; tubes in the order A..F.
struct R2SettingsForm {
    struct Tube {
        std::string maxNumber;
        std::string securityStock;
        std::string floatLevel;
    };
    std::string deviceNumber;
    std::string model;
    std::string softwareVersion; // "01.23"
    std::array<Tube, 6> tubes;
    // "Transmit security stock with filling level", "Payout security stock", "Fill tubes up to
    // float levels (float up)", "No correction of tube counters"
    std::array<bool, 4> tubeOptions{};
    std::array<bool, 16> inhibited{};
    std::array<int, 16> securityLevel{}; // 0 normal, 1 narrow, 2 super narrow, -1 none selected
    std::string currencyCode;
    std::string baseValue;
    std::string wakeUpTime;
    bool blockCashBoxCoins = false;
    R2Keys keys = R2Keys::Enabled;
};

// The pages from the changer's MDB identification answer and the two records.
[[nodiscard]] R2SettingsForm R2FormFromRecords(std::span<const std::uint8_t> identification,
                                               const R2Record& a, const R2Record& b);
// A page left: its fields into the records. Byte 2 of record A carries the tube options and the
// currency code's first digits at once, so it takes only the one whose field differs from what
// `stored` says the records hold (the pages as they were stored last, updated here). A currency
// code or base value that is no number of up to four digits keeps its bytes: false then.
bool StoreR2Page(R2Page page, R2SettingsForm& stored, const R2SettingsForm& form, R2Record& a, R2Record& b);

} // namespace tolvan::service
