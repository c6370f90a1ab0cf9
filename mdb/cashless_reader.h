#pragma once

#include "mdb/bus.h"
#include "mdb/mdb_exchange.h"
#include "mdb/poll_events.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tolvan::mdb {

inline constexpr int kCashlessNoAnswer = 3001;
inline constexpr int kCashlessOther = 3002;
inline constexpr int kCashlessOtherByte = 1000;
inline constexpr int kCashlessOtherAnswer = 1100;
inline constexpr int kCashlessWithData = 10;
// Answer bytes of a POLL kept, the checksum included: all that one exchange can bring.
inline constexpr std::size_t kCashlessPollBytes = kMdbAnswerRoom;
// The most units a 16-bit amount carries.
inline constexpr long kCashlessMostUnits = 0xFFFF;

// The cashless device 1 (address 10) of one dialog: its configuration, identification, last poll
// and session funds. Commands return 0 ACK, 1 NAK, 1000 another single byte, 3001 no answer in
// two attempts, unless their comment says otherwise.
class CashlessReader {
public:
    explicit CashlessReader(Bus& bus) : bus_(bus) {}

    int readerState = 0; // 0 nothing done, 1 reset accepted, 2 configuration known, 3 enabled
    int readerLevel = 0;
    int countryHigh = 0;
    int countryLow = 0;
    int scaleFactor = 0;
    int decimalPlaces = 0;
    int maxResponseTime = 0;
    int miscOptions = 0;
    std::vector<std::uint8_t> peripheralId;
    std::array<int, kCashlessPollBytes> pollData{}; // -1 past the last answer byte
    int pollCount = 0;
    double sessionFunds = 0.0;
    double revalueAmount = 0.0;
    double revalueTotal = 0.0;

    // 94 01 raw: 0 for "." or "X", else 2001.
    int CashlessTesterCheck();
    // 12, two attempts 50 ms apart: 0 on any answer.
    int CashlessProbe();
    int CashlessReset();
    // 12 after 100 ms: 0 for JUST RESET, 3002 for another first byte.
    int CashlessPollJustReset();
    // 11 00 VMC level 3, 16×2 display: 10 when the configuration came with the answer.
    int CashlessSetupConfig();
    int CashlessPollConfig();
    // 11 01 max min of the settings' prices in scaled units: 0 ACK, 3002 other, and without
    // sending when they do not fit 16 bits.
    int CashlessSetupPrices();
    // 17 00 with the VMC identification: 10 when the reader's identification came with it.
    int CashlessRequestId();
    int CashlessPollId();
    int CashlessEnableOptions();
    int CashlessReaderEnable();
    int CashlessReaderDisable();
    int CashlessReaderCancel();
    // 12, one attempt: 0 ACK, 3000 other byte, 3100 none, else the answer's length, its bytes in pollData.
    int CashlessPoll();
    // price in currency units; 3002 without sending when the reader's scale factor is unknown or
    // the price is more than 16 bits of its units.
    int CashlessVendRequest(double price, int item);
    int CashlessVendCancel();
    // Sent again once after a single byte that is neither ACK nor NAK.
    int CashlessVendSuccess();
    int CashlessVendFailure();
    // 2 for END SESSION; another single byte, or an answer that is not END SESSION, is sent for
    // again; the single byte 07 to the last send too is END SESSION whose checksum the line lost.
    int CashlessSessionComplete();
    // 2 for REVALUE APPROVED or DENIED; 3002 without sending when the scale factor is unknown.
    int CashlessRevalue(double amount);
    int CashlessWriteTimeDate();
    // The reader initialisation; 0 with the reader enabled.
    int CashlessStartup();
    // The 16-bit funds at pollData position+1, +2 into sessionFunds; the position of the next field.
    int CashlessFunds(int position);

    // amount in the reader's scaled units; -1 when the scale factor is 0 or the amount below
    // zero. An amount of more units than any field carries comes back as 2^31.
    [[nodiscard]] long ScaledUnits(double amount) const;

private:
    MdbAnswer twice(std::span<const std::uint8_t> message, link::AnswerUse use = link::AnswerUse::Reply);
    MdbAnswer twice(std::initializer_list<std::uint8_t> message,
                    link::AnswerUse use = link::AnswerUse::Reply) {
        return twice(std::span<const std::uint8_t>{message.begin(), message.size()}, use);
    }
    // A command the reader answers with ACK or NAK alone.
    MdbAnswer twiceAck(std::initializer_list<std::uint8_t> message) {
        return twice(message, link::AnswerUse::Ack);
    }
    [[nodiscard]] static int rule(const MdbAnswer& a);
    void storeConfig(const MdbAnswer& a);
    int pollFor(std::uint8_t first, std::size_t minBytes, bool config);

    Bus& bus_;
};

} // namespace tolvan::mdb
