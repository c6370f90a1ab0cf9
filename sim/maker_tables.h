#pragma once

#include "sim/ledger.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvan::sim {

// The maker's changer families, told apart by the model text of the identification.
enum class ChangerFamily { None, V20V30, K5000, R2 };

// "KAP-TO..." V20/V30, "H-71..." with "K5000", "R2..."; anything else keeps no maker tables.
[[nodiscard]] ChangerFamily FamilyOfModel(std::string_view model);
// The unlock key text built into a family's firmware (the factory default); the r2 asks for the
// first eight characters of its own model text.
[[nodiscard]] std::string DefaultUnlockKey(ChangerFamily family, std::string_view model = {});

// The maker's side of the changer's file transport layer: REQ TO SEND, SEND BLOCK, OK TO SEND and
// RETRY/DENY, over numbered tables of 30-byte blocks, the status and measurement records and the
// unlock check before protected writes. Contents: sim/changer_tables.md.
class MakerTables {
public:
    struct Answer {
        enum class Kind { Silent, Ack, Nak, Data };
        Kind kind = Kind::Silent;
        std::vector<std::uint8_t> data;
    };

    MakerTables(ChangerFamily family, std::string unlockKey, Ledger& ledger);

    [[nodiscard]] bool active() const { return family_ != ChangerFamily::None; }
    // An expansion message 0F FA..FE; data starts at the subcommand byte.
    [[nodiscard]] Answer message(std::span<const std::uint8_t> data);
    // The VMC acknowledged the block that OK TO SEND brought: the next one follows.
    void blockTaken();
    // The changer's own REQ TO SEND, once, after a read or record request arrived.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> takeAnnouncement();
    // After `after` REQ TO SEND answered as usual, the next n are answered RETRY/DENY (deny) or
    // not at all: a refusal or a changer falling silent in the middle of a transfer.
    void denyNext(int n, int after = 0) { requestFault_ = {after, n, false}; }
    void silenceNext(int n, int after = 0) { requestFault_ = {after, n, true}; }
    // A fault or reading set by hand: byte Dn (1..30) of the status or measurement record keeps
    // value until cleared, over the moving values.
    enum class Record { Status, Measurement };
    void setRecordByte(Record record, int n, std::uint8_t value);
    void clearRecordBytes() { fixed_.clear(); }
    // D1..D30 of the record as the changer would send it now (the readings move with each one sent).
    [[nodiscard]] std::vector<std::uint8_t> record(Record record) const;
    // A table's data bytes (D1 onward of each block); empty when the changer has no such table.
    [[nodiscard]] std::vector<std::uint8_t> table(std::uint8_t code) const;
    void resetTransfer();
    // How full each tube is (count / capacity), tubes in coin type order: the status record's
    // level sensors follow it.
    void setTubeFill(std::vector<double> fill) { tubeFill_ = std::move(fill); }

private:
    Answer requestToSend(std::span<const std::uint8_t> data);
    Answer sendBlock(std::span<const std::uint8_t> data);
    Answer okToSend();
    Answer complete();
    void queueBlocks(std::uint8_t code, const std::vector<std::uint8_t>& bytes);
    [[nodiscard]] std::vector<std::uint8_t> statusRecord() const;
    [[nodiscard]] std::vector<std::uint8_t> measurementRecord() const;
    [[nodiscard]] bool protectedTable(std::uint8_t code) const;

    ChangerFamily family_;
    std::string unlockKey_;
    Ledger& ledger_;
    std::map<std::uint8_t, std::vector<std::uint8_t>> tables_;
    int expectedBlocks_ = 0;
    std::vector<std::vector<std::uint8_t>> received_; // d0..d30 of each block of this transfer
    std::vector<std::vector<std::uint8_t>> outgoing_; // D0..D30 of each block to send
    std::size_t nextOut_ = 0;
    std::optional<std::vector<std::uint8_t>> announcement_;
    std::vector<double> tubeFill_;
    bool unlocked_ = false;
    struct RequestFault {
        int after = 0;
        int count = 0;
        bool silent = false;
    };
    RequestFault requestFault_;
    std::map<std::pair<Record, int>, std::uint8_t> fixed_;
    unsigned measurementsSent_ = 0; // drives the sensor noise
};

} // namespace tolvan::sim
