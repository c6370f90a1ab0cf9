#pragma once

#include "sim/cashless_settings.h"
#include "sim/ledger.h"
#include "sim/mdb_peripheral.h"

#include <string>
#include <string_view>

namespace tolvan::sim {

// MDB cashless device 1 at address 10, levels 1 to 3: a card with funds opens a session, vends are
// approved within the funds, revalues within the limit, negative vends credit the card. The maker's
// age query (diagnostics 17 FF, "DRAVO"/"DRAVS") is answered from the card in the reader. One event
// per POLL answer.
class CashlessReader final : public MdbPeripheral {
public:
    CashlessReader(CashlessSettings settings, Ledger& ledger);

    void powerUp() override;
    // Control channel; each returns an error text, empty on success.
    // adult: the card confirms the holder's age to the age query.
    [[nodiscard]] std::string presentCard(double funds, bool adult = true);
    [[nodiscard]] std::string removeCard();
    void requestTimeDate() { queueEvent({0x11}); }
    [[nodiscard]] std::string requestDisplay(std::string_view text);
    // Vends within the funds are approved (yes) or all denied (no).
    void approveVends(bool approve) { settings_.approveVends = approve; }
    // The funds of a BEGIN SESSION not yet taken, less those of a session a reset ended while its
    // JUST RESET is not taken.
    [[nodiscard]] double queuedValue() const override;

private:
    enum class State { Inactive, Disabled, Enabled };

    Reply answer(std::uint8_t command, std::span<const std::uint8_t> data,
                 platform::Milliseconds now) override;
    Reply vend(std::span<const std::uint8_t> data);
    Reply revalue(std::span<const std::uint8_t> data);
    Reply negativeVend(std::span<const std::uint8_t> data);
    Reply expansion(std::span<const std::uint8_t> data);
    Reply diagnostics(std::span<const std::uint8_t> data);
    [[nodiscard]] double value(unsigned scaled) const;

    CashlessSettings settings_;
    Ledger& ledger_;
    State state_ = State::Inactive;
    bool session_ = false;
    unsigned funds_ = 0;    // scaled units
    unsigned approved_ = 0; // price of the approved vend, until VEND SUCCESS or FAILURE
    unsigned refund_ = 0;   // amount of the approved negative vend, until VEND SUCCESS or FAILURE
    bool adult_ = true;     // the card's answer to the age query
    unsigned revalued_ = 0;
    unsigned resetFunds_ = 0; // the funds of the session the last reset ended
    std::size_t displayBytes_ = 32;
};

} // namespace tolvan::sim
