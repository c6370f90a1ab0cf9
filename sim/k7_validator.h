#pragma once

#include "sim/k7_settings.h"
#include "sim/ledger.h"
#include "sim/mdb_peripheral.h"

#include <array>
#include <optional>
#include <string>

namespace tolvan::sim {

// The maker's K7 coin validator at address 78, with the changer-like command layout: RESET, SETUP
// (30 bytes), POLL, COIN TYPE, 7E settings write and 7F identification.
class K7Validator final : public MdbPeripheral {
public:
    K7Validator(K7Settings settings, Ledger& ledger);

    void powerUp() override;
    // Control channel; returns an error text, empty on success.
    [[nodiscard]] std::string insertCoin(int type, std::optional<CoinRoute> route);
    [[nodiscard]] const std::array<std::uint8_t, 9>& writtenSettings() const { return written_; }

private:
    Reply answer(std::uint8_t command, std::span<const std::uint8_t> data,
                 platform::Milliseconds now) override;

    K7Settings settings_;
    Ledger& ledger_;
    std::uint16_t coinEnable_ = 0;
    std::array<std::uint8_t, 9> written_{};
};

} // namespace tolvan::sim
