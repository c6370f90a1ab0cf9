#pragma once

#include "sim/hopper_settings.h"
#include "sim/ledger.h"
#include "sim/mdb_peripheral.h"

#include <cstddef>

namespace tolvan::sim {

class CoinChanger;

// MDB coin hopper at address 58 feeding a changer. PAYOUT (5D type count) drops that many coins,
// one after the other, into the changer; the next POLL tells A0 and how many dropped, 0 once it
// is empty.
class CoinHopper final : public MdbPeripheral {
public:
    // changer may be null: the coins then fall nowhere and are only counted.
    CoinHopper(HopperSettings settings, CoinChanger* changer, Ledger& ledger);

    void powerUp() override;
    [[nodiscard]] std::size_t remaining() const { return settings_.coins.size() - next_; }

private:
    Reply answer(std::uint8_t command, std::span<const std::uint8_t> data,
                 platform::Milliseconds now) override;
    [[nodiscard]] int drop(int count);

    HopperSettings settings_;
    CoinChanger* changer_;
    Ledger& ledger_;
    std::size_t next_ = 0;
};

} // namespace tolvan::sim
