#pragma once

#include "mdb/bus.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

namespace tolvan::mdb {

inline constexpr std::uint8_t kMdbNak = 0xFF;
// Room for the bytes of one answer.
inline constexpr std::size_t kMdbAnswerRoom = 75;

// The bytes of one answer as MdbTransaction received them: none, a single byte, or the data bytes
// followed by their checksum. Read only within what came back.
class AnswerBytes {
public:
    explicit AnswerBytes(std::span<const std::uint8_t> received) : received_(received) {}

    [[nodiscard]] bool none() const { return received_.empty(); }
    [[nodiscard]] bool single() const { return received_.size() == 1; }
    [[nodiscard]] bool ack() const { return single() && received_[0] == 0x00; }
    // Data bytes, checksum excluded; 0 for a single byte.
    [[nodiscard]] std::size_t size() const { return received_.size() >= 2 ? received_.size() - 1 : 0; }
    // Data byte i, 0 past the end of the answer.
    [[nodiscard]] std::uint8_t at(std::size_t i) const { return i < size() ? received_[i] : 0; }
    [[nodiscard]] std::span<const std::uint8_t> data() const { return received_.first(size()); }
    // The first byte: the single byte, or the first data byte.
    [[nodiscard]] std::uint8_t first() const { return none() ? 0 : received_[0]; }
    [[nodiscard]] std::span<const std::uint8_t> received() const { return received_; }

private:
    std::span<const std::uint8_t> received_;
};

// One answer of MdbTransaction.
struct MdbAnswer {
    std::array<std::uint8_t, kMdbAnswerRoom> bytes{};
    int result = 0; // 0 none, 1 a single byte, n+1 for n data bytes and the checksum

    [[nodiscard]] AnswerBytes view() const {
        return AnswerBytes{std::span{bytes}.first(
            static_cast<std::size_t>(std::clamp(result, 0, static_cast<int>(kMdbAnswerRoom))))};
    }
    [[nodiscard]] std::span<const std::uint8_t> received() const { return view().received(); }
    [[nodiscard]] bool none() const { return view().none(); }
    [[nodiscard]] bool single() const { return view().single(); }
    [[nodiscard]] bool ack() const { return view().ack(); }
    [[nodiscard]] std::size_t size() const { return view().size(); }
    [[nodiscard]] std::uint8_t at(std::size_t i) const { return view().at(i); }
    [[nodiscard]] std::span<const std::uint8_t> data() const { return view().data(); }
    [[nodiscard]] std::uint8_t first() const { return view().first(); }
};

// One command of a command set: MdbTransaction, and the message sent again while it is NAK'd (three
// sends at most). use: Events for a POLL, whose answer hands events over once (link/mdb_exchanges.h).
[[nodiscard]] MdbAnswer Exchange(Bus& bus, std::span<const std::uint8_t> message,
                                 link::AnswerUse use = link::AnswerUse::Reply);
[[nodiscard]] MdbAnswer Exchange(Bus& bus, std::initializer_list<std::uint8_t> message,
                                 link::AnswerUse use = link::AnswerUse::Reply);
// One MdbTransaction, a NAK taken as the answer: for the maker's file transfer, whose NAK refuses
// a key or a table rather than a garbled message.
[[nodiscard]] MdbAnswer ExchangeOnce(Bus& bus, std::span<const std::uint8_t> message,
                                     link::AnswerUse use = link::AnswerUse::Reply);
[[nodiscard]] MdbAnswer ExchangeOnce(Bus& bus, std::initializer_list<std::uint8_t> message,
                                     link::AnswerUse use = link::AnswerUse::Reply);

// 0 ACK, 1 NAK, 2 anything else; noAnswer when nothing came.
[[nodiscard]] int AckResult(const MdbAnswer& answer, int noAnswer);

// Uppercase hexadecimal pairs without separators.
[[nodiscard]] std::string HexText(std::span<const std::uint8_t> bytes);

// Decimal of two BCD bytes: 19 78 gives 1978.
[[nodiscard]] int BcdNumber(std::uint8_t high, std::uint8_t low);

// credit × scaling / 10^decimals, for any number of decimal places.
[[nodiscard]] double ScaledValue(int credit, int scaling, int decimals);

// Text of the bytes [from, from+width) of the answer, ending early where the answer ends.
[[nodiscard]] std::string AnswerText(const AnswerBytes& answer, std::size_t from, std::size_t width);
[[nodiscard]] inline std::string AnswerText(const MdbAnswer& answer, std::size_t from, std::size_t width) {
    return AnswerText(answer.view(), from, width);
}

} // namespace tolvan::mdb
