#include "mdb/mdb_exchange.h"

#include "mdb/mdb_transaction.h"
#include "platform/hex_text.h"

#include <cmath>

namespace tolvan::mdb {
namespace {

// A NAK says the peripheral did not take the message; MDB has the VMC send it again. A peripheral
// that still NAKs the third one refuses it.
constexpr int kSendsWhileNakd = 3;

} // namespace

MdbAnswer Exchange(Bus& bus, std::span<const std::uint8_t> message, link::AnswerUse use) {
    MdbAnswer answer;
    for (int i = 0; i < kSendsWhileNakd; ++i) {
        answer = ExchangeOnce(bus, message, use);
        if (!answer.single() || answer.first() != kMdbNak) {
            break;
        }
    }
    return answer;
}

MdbAnswer Exchange(Bus& bus, std::initializer_list<std::uint8_t> message, link::AnswerUse use) {
    return Exchange(bus, std::span<const std::uint8_t>{message.begin(), message.size()}, use);
}

MdbAnswer ExchangeOnce(Bus& bus, std::span<const std::uint8_t> message, link::AnswerUse use) {
    MdbAnswer answer;
    int attempts = 0;
    answer.result = MdbTransaction(bus.link, message, answer.bytes, attempts, use);
    return answer;
}

MdbAnswer ExchangeOnce(Bus& bus, std::initializer_list<std::uint8_t> message, link::AnswerUse use) {
    return ExchangeOnce(bus, std::span<const std::uint8_t>{message.begin(), message.size()}, use);
}

int AckResult(const MdbAnswer& answer, int noAnswer) {
    if (answer.none()) {
        return noAnswer;
    }
    if (answer.ack()) {
        return 0;
    }
    if (answer.single() && answer.first() == kMdbNak) {
        return 1;
    }
    return 2;
}

std::string HexText(std::span<const std::uint8_t> bytes) {
    return platform::HexText(bytes);
}

int BcdNumber(std::uint8_t high, std::uint8_t low) {
    const auto digits = [](std::uint8_t b) { return (b >> 4U) * 10 + (b & 0x0FU); };
    return static_cast<int>(digits(high) * 100 + digits(low));
}

double ScaledValue(int credit, int scaling, int decimals) {
    return static_cast<double>(scaling) * credit / std::pow(10.0, decimals);
}

std::string AnswerText(const AnswerBytes& answer, std::size_t from, std::size_t width) {
    std::string text;
    for (std::size_t i = from; i < from + width && i < answer.size(); ++i) {
        text += static_cast<char>(answer.at(i));
    }
    return text;
}

} // namespace tolvan::mdb
