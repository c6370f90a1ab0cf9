#include "mdb/cashless_poll_items.h"

#include "mdb/poll_events.h"

#include <algorithm>
#include <array>

namespace tolvan::mdb {
namespace {

constexpr std::size_t kRestOfAnswer = 0xFFFF;

std::size_t DataBytes(int code, int level) {
    switch (code) {
    case kCashlessConfigData:
        return 7;
    case kCashlessDisplayRequest: // time and 32 characters
        return 33;
    case kCashlessBeginSession: // funds, and from level 2 media id, payment type and data
        return level > 1 ? 9 : 2;
    case kCashlessVendApproved:
    case kCashlessRevalueLimit:
        return 2;
    case kCashlessPeripheralId:
        return level >= 3 ? 33 : 29;
    case kCashlessMalfunction:
    case kCashlessTimeDateRequest:
        return 1;
    case kCashlessOutOfSequence:
        return level > 1 ? 1 : 0;
    case kCashlessUserFileData:
    case kCashlessDiagnosticsResponse:
        return kRestOfAnswer;
    default:
        return 0;
    }
}

} // namespace

std::vector<CashlessPollItem> CashlessPollItems(const CashlessReader& reader) {
    std::vector<CashlessPollItem> items;
    const auto end = static_cast<std::size_t>(
        std::clamp(reader.pollCount - 1, 0, static_cast<int>(reader.pollData.size())));
    std::size_t at = 0;
    while (at < end && reader.pollData[at] >= 0) {
        CashlessPollItem item{reader.pollData[at], {}};
        const std::size_t last =
            std::min(end, at + 1 + std::min(DataBytes(item.code, reader.readerLevel), end));
        for (std::size_t i = at + 1; i < last && reader.pollData[i] >= 0; ++i) {
            item.data.push_back(static_cast<std::uint8_t>(reader.pollData[i]));
        }
        at = last;
        items.push_back(std::move(item));
    }
    return items;
}

void ApplyReaderConfig(CashlessReader& reader, const CashlessPollItem& item) {
    const auto at = [&item](std::size_t i) { return i < item.data.size() ? int{item.data[i]} : 0; };
    reader.readerLevel = at(0);
    reader.countryHigh = at(1);
    reader.countryLow = at(2);
    reader.scaleFactor = at(3);
    reader.decimalPlaces = at(4);
    reader.maxResponseTime = at(5);
    reader.miscOptions = at(6);
}

double CashlessItemAmount(const CashlessReader& reader, const CashlessPollItem& item) {
    if (item.data.size() < 2 || reader.scaleFactor <= 0) {
        return 0.0;
    }
    static constexpr std::array<double, 4> kDivisors{1, 10, 100, 1000};
    const double divisor = reader.decimalPlaces >= 0 && reader.decimalPlaces < 4
                               ? kDivisors[static_cast<std::size_t>(reader.decimalPlaces)]
                               : 10000;
    return (item.data[0] * 256 + item.data[1]) * static_cast<double>(reader.scaleFactor) / divisor;
}

} // namespace tolvan::mdb
