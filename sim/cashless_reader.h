#pragma once

#include "sim/cashless_settings.h"
#include "sim/ledger.h"
#include "sim/mdb_peripheral.h"

#include <string>
#include <string_view>

namespace tolvan::sim {

// MDB cashless device 1 at address 10, levels 1 to 3: a card with funds opens a session, vends are
// approved within the funds, revalues within the limit. One event per POLL answer.
class CashlessReader final : public MdbPeripheral {
public:
    CashlessReader(CashlessSettings settings, Ledger& ledger);

    void powerUp() override;
    // Control channel; each returns an error text, empty on success.
    [[nodiscard]] std::string presentCard(double funds);
    [[nodiscard]] std::string removeCard();
    void requestTimeDate() { queueEvent({0x11}); }
    [[nodiscard]] std::string requestDisplay(std::string_view text);

private:
    enum class State { Inactive, Disabled, Enabled };

    Reply answer(std::uint8_t command, std::span<const std::uint8_t> data,
                 platform::Milliseconds now) override;
    Reply vend(std::span<const std::uint8_t> data);
    Reply revalue(std::span<const std::uint8_t> data);
    Reply expansion(std::span<const std::uint8_t> data);
    [[nodiscard]] double value(unsigned scaled) const;

    CashlessSettings settings_;
    Ledger& ledger_;
    State state_ = State::Inactive;
    bool session_ = false;
    unsigned funds_ = 0;    // scaled units
    unsigned approved_ = 0; // price of the approved vend, until VEND SUCCESS or FAILURE
    unsigned revalued_ = 0;
    std::size_t displayBytes_ = 32;
};

} // namespace tolvan::sim
