#pragma once

#include "sim/k7_settings.h"
#include "sim/ledger.h"
#include "sim/mdb_peripheral.h"

#include <array>
#include <optional>
#include <string>

namespace tolvan::sim {

// Sorting flags of an accepted coin (POLL 60 + flags): 0 is the cash box, else one path's bit.
inline constexpr std::uint8_t kK7PathL = 0x08;
inline constexpr std::uint8_t kK7PathML = 0x04;
inline constexpr std::uint8_t kK7PathMR = 0x02;
inline constexpr std::uint8_t kK7PathR = 0x01;

// The maker's K7 coin validator at address 78, with the changer-like command layout: RESET, SETUP
// (30 bytes), POLL, COIN TYPE, 7E default values and the 7F expansion commands (00 identification,
// 01 default values, 02 coin block switch, 03 factory defaults, 04 optional features).
// POLL reports an accepted coin as 80 + type followed by 60 + sorting flags, a coin not credited as
// 90 + type. Default values and the coin block survive a reset, as in the validator's EEPROM.
class K7Validator final : public MdbPeripheral {
public:
    K7Validator(K7Settings settings, Ledger& ledger);

    void powerUp() override;
    // Control channel; returns an error text, empty on success. Without a route or path the coin
    // takes the sorting path its default values give it; a disabled type, one missing from the
    // active coin block, or any coin until the bus shows the changeover ended, is not credited.
    [[nodiscard]] std::string insertCoin(int type, std::optional<CoinRoute> route,
                                         std::optional<std::uint8_t> path = std::nullopt);
    // Cash-box shaft number, then the 8 sorting-path bytes.
    [[nodiscard]] const std::array<std::uint8_t, 9>& defaults() const { return defaults_; }
    [[nodiscard]] int activeBlock() const { return block_; }

private:
    Reply answer(std::uint8_t command, std::span<const std::uint8_t> data,
                 platform::Milliseconds now) override;
    Reply expansion(std::span<const std::uint8_t> data, platform::Milliseconds now);
    void finishChangeover(platform::Milliseconds now);
    [[nodiscard]] std::uint8_t credit(int block, int type) const;
    [[nodiscard]] std::uint8_t configuredPath(int type) const;
    [[nodiscard]] bool twoBlocks() const { return ((settings_.features >> 24) & 0x04U) != 0; }

    K7Settings settings_;
    Ledger& ledger_;
    std::uint16_t coinEnable_ = 0;
    std::array<std::uint8_t, 9> defaults_{};
    int block_ = 0;
    std::optional<int> changingTo_;
    platform::Milliseconds changeoverEnds_{0};
};

} // namespace tolvan::sim
