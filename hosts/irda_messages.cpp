#include "hosts/irda_messages.h"

#include "hosts/crc16.h"

namespace tolvan::hosts {
namespace {

constexpr std::uint8_t kControl = 0x05;
constexpr std::uint8_t kData = 0x81;
constexpr std::uint8_t kAck = 0x01;
constexpr std::uint8_t kStartType = 0x06;
constexpr std::uint8_t kStackType = 0x07;
constexpr std::uint8_t kSelect = 0x40;
constexpr std::uint8_t kQuickSync = 0x80;
constexpr std::uint8_t kStation = 0x01;

void AppendCrc(IrdaBytes& out, std::size_t from) {
    const std::uint16_t crc = Crc16(std::span(out).subspan(from));
    out.push_back(static_cast<std::uint8_t>(crc & 0xFFU));
    out.push_back(static_cast<std::uint8_t>(crc >> 8U));
}

void AppendControl(IrdaBytes& out, std::uint8_t type, std::uint8_t response, std::uint8_t number) {
    const std::size_t from = out.size();
    for (const std::uint8_t b : {kControl, type, kSelect, response, number, kStation}) {
        out.push_back(b);
    }
    AppendCrc(out, from);
}

void AppendData(IrdaBytes& out, std::uint8_t flags, std::uint8_t response, std::uint8_t number,
                const IrdaBytes& data) {
    const std::size_t from = out.size();
    for (const std::uint8_t b :
         {kData, static_cast<std::uint8_t>(data.size() & 0xFFU),
          static_cast<std::uint8_t>(((data.size() >> 8U) & 0x3FU) | flags), response, number, kStation}) {
        out.push_back(b);
    }
    AppendCrc(out, from);
    const std::size_t dataFrom = out.size();
    for (const std::uint8_t b : data) {
        out.push_back(b);
    }
    AppendCrc(out, dataFrom);
}

IrdaBytes WithDate(IrdaBytes data, const IrdaDate& date) {
    const auto bcd = IrdaDateBcd(date);
    std::copy(bcd.begin(), bcd.end(), data.begin() + 7);
    return data;
}

} // namespace

IrdaBytes IrdaStart() {
    IrdaBytes out;
    AppendControl(out, kStartType, 0, 0);
    return out;
}

IrdaBytes IrdaStack() {
    IrdaBytes out;
    AppendControl(out, kStackType, 0, 0);
    return out;
}

IrdaBytes IrdaDateMessage(const IrdaDate& date) {
    IrdaBytes out;
    AppendData(
        out, kSelect, 0, 1,
        WithDate({0x77, 0xE0, 0x00, 0x00, 0x2D, 0x01, 0xBC, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00}, date));
    return out;
}

IrdaBytes IrdaDateConfirmation(const IrdaDate& date) {
    IrdaBytes out;
    AppendControl(out, kAck, 1, 0);
    AppendData(out, kSelect, 1, 2,
               WithDate({0x77, 0xE1, 0x00, 0x00, 0x00, 0x00, 0x00, 0,    0,    0,    0,    0,
                         0,    0x00, 0x00, 0x00, 0x30, 0x30, 0x30, 0x31, 0x00, 0x00, 0x00, 0x00},
                        date));
    return out;
}

IrdaBytes IrdaDateEnd() {
    IrdaBytes out;
    AppendControl(out, kAck, 2, 0);
    return out;
}

IrdaBytes IrdaPriceStart() {
    IrdaBytes out;
    AppendData(out, kSelect, 2, 3, {0x77, 0xE3, 0x00, 0x40, 0x31, 0x00});
    return out;
}

IrdaBytes IrdaPriceList() {
    IrdaBytes out;
    AppendControl(out, kAck, 3, 0);
    IrdaBytes data{0x99, 0x00};
    data.insert(data.end(), kIrdaPriceRecords.begin(), kIrdaPriceRecords.end());
    AppendData(out, kSelect | kQuickSync, 3, 4, data);
    return out;
}

IrdaBytes IrdaPriceEnd() {
    IrdaBytes out;
    AppendData(out, kSelect, 3, 5, {0x77, 0xFF});
    return out;
}

} // namespace tolvan::hosts
