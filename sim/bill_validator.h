#pragma once

#include "sim/bill_validator_settings.h"
#include "sim/ledger.h"
#include "sim/mdb_peripheral.h"

#include <optional>
#include <string>

namespace tolvan::sim {

// MDB bill validator at address 30: bills go to escrow (when the VMC enabled it) or straight to
// the stacker; ESCROW stacks or returns the bill in escrow.
class BillValidator final : public MdbPeripheral {
public:
    BillValidator(BillValidatorSettings settings, Ledger& ledger);

    void powerUp() override;
    // Control channel; returns an error text, empty on success.
    [[nodiscard]] std::string insertBill(int type);
    [[nodiscard]] int stacked() const { return stacked_; }

private:
    Reply answer(std::uint8_t command, std::span<const std::uint8_t> data,
                 platform::Milliseconds now) override;
    [[nodiscard]] bool known(int type) const;
    [[nodiscard]] double value(int type) const;
    [[nodiscard]] double queuedValue() const override;
    [[nodiscard]] std::vector<std::uint8_t> identification(bool withFeatures) const;

    BillValidatorSettings settings_;
    Ledger& ledger_;
    int stacked_ = 0;
    std::uint16_t billEnable_ = 0;
    std::uint16_t escrowEnable_ = 0;
    std::optional<int> inEscrow_;
    // The bill the last ESCROW sent to the stacker: its STACKED event may still be queued.
    std::optional<int> escrowStacked_;
};

} // namespace tolvan::sim
