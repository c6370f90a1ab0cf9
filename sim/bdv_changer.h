#pragma once

#include "platform/clock.h"
#include "sim/ledger.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tolvan::sim {

// Faults the control channel arms for the changer's next command bytes: Silence, the byte never
// reaches the machine; Unheard, the machine's answer to it never reaches the changer.
enum class BdvFault { Silence, Unheard };

// A coin changer on a BDV or Simplex V vending-machine line, behind the Tester in its BDV
// simulator mode. The changer is the master: it sends one command byte at a time and waits for
// the machine's answer (02 81 a from the PC), at most 100 ms, before its next byte 10 ms later.
// It answers the Tester's FF with "Q", takes the interface from the answer that follows (20 BDV,
// 00 Simplex V), reports its credit in data blocks, polls for a price, vends when the credit
// covers it and sends an audit record for each coin and vend. Amounts are in the changer's unit
// (decimal position 3: hundredths), base value 5.
class BdvChanger {
public:
    // The audit totals the changer booked, by the record keys 07, 09, 0B, 0D, 0F, 11, 13, 19.
    static constexpr std::array<int, 8> kKeys{0x07, 0x09, 0x0B, 0x0D, 0x0F, 0x11, 0x13, 0x19};
    static constexpr int kBaseValue = 5;
    static constexpr int kDecimalPosition = 3;

    explicit BdvChanger(Ledger& ledger) : ledger_(ledger) {}

    // 05 85 44 04 40 C0: the Tester puts the line in BDV simulator mode; the changer starts over.
    void start(platform::Milliseconds now);
    // A byte the machine put on the line (02 81 a).
    void answer(std::uint8_t a, platform::Milliseconds now);
    // The changer's next byte, when its time has come.
    std::optional<std::uint8_t> take(platform::Milliseconds now);
    [[nodiscard]] std::optional<platform::Milliseconds> nextAt() const;

    // A coin of this value (changer units) went into the tubes.
    void coin(int units);
    // Arms a fault for the next count command bytes once the interface is known.
    void arm(BdvFault fault, int count);
    // Command bytes a fault has hit so far.
    [[nodiscard]] int faultsFired() const { return faultsFired_; }
    [[nodiscard]] bool active() const { return active_; }
    [[nodiscard]] bool simplex() const { return simplex_; }
    [[nodiscard]] long long credit() const { return credit_; }
    [[nodiscard]] long long booked(std::size_t i) const { return booked_[i]; }
    [[nodiscard]] int vends() const { return vends_; }
    [[nodiscard]] std::string json() const;

private:
    enum class Step { Handshake, Block, Price, Vend, Audit, Poll };
    struct Command {
        std::uint8_t byte;
        Step step;
    };
    void plan();
    void planBlock();
    void planAudit();
    void answered(const Command& c, std::optional<std::uint8_t> a);
    void priceFetched();

    Ledger& ledger_;
    bool active_ = false;
    bool interfaceKnown_ = false;
    bool simplex_ = false;
    std::deque<Command> queue_;
    std::optional<Command> waiting_; // sent, its answer not yet in
    platform::Milliseconds due_{0};
    platform::Milliseconds sentAt_{0};
    bool pendingQ_ = false;
    int silent_ = 0;
    int unheard_ = 0;
    int faultsFired_ = 0;

    long long credit_ = 0;
    bool creditChanged_ = true;
    bool blockHeard_ = true; // every byte of the block under way was answered
    std::vector<std::uint8_t> priceBytes_;
    long long price_ = -1;                         // a price handed over and not vended yet
    std::deque<std::pair<int, long long>> audits_; // key, value (changer units)
    std::array<long long, 8> booked_{};
    int vends_ = 0;
};

} // namespace tolvan::sim
