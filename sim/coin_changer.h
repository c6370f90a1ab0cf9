#pragma once

#include "sim/changer_settings.h"
#include "sim/ledger.h"
#include "sim/maker_tables.h"
#include "sim/mdb_peripheral.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvan::sim {

// MDB coin changer at address 08, level 2 or 3. Coins are counted into tubes, the cash box or the
// reject path; payouts take payoutPerCoin per coin, during which POLL reports "payout busy".
class CoinChanger final : public MdbPeripheral {
public:
    CoinChanger(ChangerSettings settings, Ledger& ledger);

    void powerUp() override;

    // Control channel. Each returns an error text, empty on success.
    [[nodiscard]] std::string insertCoin(int type, std::optional<CoinRoute> route);
    [[nodiscard]] std::string dispenseManually(int type, int count);
    [[nodiscard]] std::string fillManually(int type, int count);
    void pressEscrowLever() { queueEvent({0x01}); }

    [[nodiscard]] int tubeCount(int type) const;
    [[nodiscard]] double coinValue(int type) const;
    [[nodiscard]] double queuedValue() const override;
    [[nodiscard]] MakerTables& tables() { return tables_; }

private:
    Reply answer(std::uint8_t command, std::span<const std::uint8_t> data,
                 platform::Milliseconds now) override;
    Reply expansion(std::span<const std::uint8_t> data, platform::Milliseconds now);
    Reply alternativePayout(unsigned value, platform::Milliseconds now);
    Reply makersCommand(std::span<const std::uint8_t> data);
    Reply fileTransfer(std::span<const std::uint8_t> data);
    [[nodiscard]] std::vector<std::uint8_t> setupData() const;
    [[nodiscard]] std::vector<std::uint8_t> tubeStatusData() const;
    [[nodiscard]] std::vector<std::uint8_t> identification() const;
    [[nodiscard]] bool known(int type) const;
    [[nodiscard]] bool payoutBusy(platform::Milliseconds now) const { return now < payoutEnd_; }
    // Starts paying out the coins, in this order; extends a payout already running. The coins
    // that really leave the tubes: all but the last under a short-payout fault.
    std::span<const int> payOut(const std::vector<int>& types, platform::Milliseconds now);
    [[nodiscard]] unsigned paidValueSoFar(platform::Milliseconds now) const;
    [[nodiscard]] static std::vector<std::uint8_t> Counts(const std::array<int, 16>& counts);

    ChangerSettings settings_;
    Ledger& ledger_;
    std::uint16_t coinEnable_ = 0;
    std::uint16_t manualEnable_ = 0;
    std::uint32_t featureEnable_ = 0;
    platform::Milliseconds payoutStart_{0};
    platform::Milliseconds payoutEnd_{0};
    std::vector<int> payoutCoins_;          // the coins of the running payout, in paying order
    unsigned valueReported_ = 0;            // of payoutCoins_, already told by PAYOUT VALUE POLL
    std::array<int, 16> altPaid_{};         // for PAYOUT STATUS
    std::array<int, 16> manualFilled_{};    // for MANUAL FILL REPORT
    std::array<int, 16> manualDispensed_{}; // for MANUAL PAYOUT REPORT
    std::uint16_t securityTypes_ = 0xFFFF;  // maker's security coin acceptance
    MakerTables tables_;
};

} // namespace tolvan::sim
