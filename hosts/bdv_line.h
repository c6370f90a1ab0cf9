#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvan::hosts {

// The changer's serial vending-machine interface: the SimplexV setting's 0 and 1.
enum class BdvInterface { Bdv = 0, SimplexV = 1 };

// The audit totals by their record keys 07, 09, 0B, 0D, 0F, 11, 13 and 19 (BDV only).
inline constexpr std::array<int, 8> kBdvAuditKeys{0x07, 0x09, 0x0B, 0x0D, 0x0F, 0x11, 0x13, 0x19};

// What a price button did: queued its price bytes, found no price in its text (or no base value
// yet), or refused a price the changer's digits or the Simplex V byte cannot hold.
enum class BdvPriceRequest { Queued, NotAPrice, Refused };

// The vending machine's side of a BDV or Simplex V line, where the changer is the master: each
// command byte of the changer gets its answer byte, data nibbles build the changer's data blocks,
// audit bytes its audit records, and price buttons queue the price bytes the changer fetches.
// Pure state: the exchange through the Tester is in hosts/bdv_exchange.h.
class BdvLine {
public:
    explicit BdvLine(BdvInterface interface) : interface_(interface) {}

    // Takes effect at the next command byte, without a new handshake.
    void setInterface(BdvInterface interface) { interface_ = interface; }
    [[nodiscard]] BdvInterface interface() const { return interface_; }

    // The answer to one byte of the changer; nullopt: the byte gets none.
    [[nodiscard]] std::optional<std::uint8_t> answer(std::uint8_t b);

    // A data block completed by the last answer, evaluated: true when it brought values (a BDV
    // "System Credit" block or a Simplex V "Data Transfer" block).
    bool takeDataBlock();
    // An audit record completed by the last answer, added to its total; true once evaluated.
    bool takeAuditRecord();
    // Price button n (1..3) with its price text.
    BdvPriceRequest requestPrice(int n, const std::string& text);
    void clearAudit();

    [[nodiscard]] long long credit() const { return credit_; }
    [[nodiscard]] int baseValue() const { return baseValue_; }
    [[nodiscard]] int decimalPosition() const { return decimalPosition_; }
    [[nodiscard]] bool tubeEmpty() const { return tubeEmpty_; }
    // The total of kBdvAuditKeys[i].
    [[nodiscard]] long long total(std::size_t i) const { return totals_[i]; }
    // Money to the tubes and to the cash box, less change paid and the sales amount.
    [[nodiscard]] long long balance() const;
    [[nodiscard]] int priceRequests() const { return priceRequests_; }
    // Vends confirmed so far (33 answered while a vend was allowed).
    [[nodiscard]] int vends() const { return vends_; }
    [[nodiscard]] const std::vector<std::uint8_t>& pendingPrice() const { return price_; }

    // Entries the data buffer holds; a block that would need more is dropped.
    static constexpr std::size_t kDataEntries = 50;

private:
    std::optional<std::uint8_t> groupA(std::uint8_t b);
    std::optional<std::uint8_t> groupB(std::uint8_t b);
    std::uint8_t dataNibble(int n);
    std::uint8_t auditByte(std::uint8_t b);
    void startBlock();
    void evaluateBdvBlock();
    void evaluateSimplexBlock();
    [[nodiscard]] bool bdv() const { return interface_ == BdvInterface::Bdv; }

    // Widest first, so the line packs without padding.
    long long credit_ = 0;
    std::array<long long, 8> totals_{}; // by kBdvAuditKeys
    std::vector<std::uint8_t> price_;
    std::size_t pricePending_ = 0;
    std::size_t nibbles_ = 0;
    std::size_t auditCount_ = 0;

    BdvInterface interface_;
    int baseValue_ = 0;
    int decimalPosition_ = 0;
    int transfer_ = 0; // 0 idle, 1 receiving, 2 complete
    int priceRequests_ = 0;
    int vends_ = 0;

    bool tubeEmpty_ = false;
    bool vendAllowed_ = false;
    bool vendConfirmed_ = false; // the last byte was a vend, confirmed
    bool repeatedVend_ = false;  // this byte is that vend sent again
    bool priceFetched_ = false;
    bool dataOverflow_ = false;
    bool dataReady_ = false;
    bool auditReady_ = false;
    std::array<std::uint8_t, 8> audit_{};
    std::array<std::uint8_t, kDataEntries> data_{};
};

} // namespace tolvan::hosts
