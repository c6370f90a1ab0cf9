#include "sim/monitor_traffic.h"

#include <algorithm>
#include <numeric>

namespace tolvan::sim {
namespace {

using std::chrono::microseconds;

constexpr microseconds kMdbByte{1146};    // 11 bits at 9600 baud
constexpr microseconds kSerialByte{1042}; // 10 bits at 9600 baud
constexpr microseconds kResponse{1800};
constexpr microseconds kPollInterval{100000};

std::uint8_t sum(const std::vector<std::uint8_t>& bytes) {
    return static_cast<std::uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0U) & 0xFFU);
}

void add(std::vector<TimedRecord>& out, microseconds gap, bool peripheral, bool ninth, std::uint8_t data) {
    out.push_back({gap, EncodeMonitorRecord(gap, peripheral, ninth, data)});
}

} // namespace

MonitorRecordBytes EncodeMonitorRecord(microseconds gap, bool peripheral, bool ninthBit, std::uint8_t data) {
    long long ticks = gap.count() / 8;
    std::uint8_t status = 0;
    if (ticks > 0x0FFF) {
        ticks = std::min<long long>(gap.count() / 8192, 0x0FFF);
        status |= 0x20;
    }
    status = static_cast<std::uint8_t>(status | (peripheral ? 0x40 : 0) | (ninthBit ? 0x10 : 0) |
                                       ((ticks >> 8) & 0x0F));
    return {status, static_cast<std::uint8_t>(ticks & 0xFF), data};
}

std::vector<TimedRecord> MonitorTraffic::nextExchange(std::chrono::milliseconds now) {
    std::vector<TimedRecord> out;
    switch (bus_) {
    case MonitorBus::Mdb:
        mdbExchange(out, now);
        break;
    case MonitorBus::CcTalk:
        ccTalkExchange(out);
        break;
    case MonitorBus::Jvi:
        directionExchange(out, true);
        break;
    case MonitorBus::Bdv:
    case MonitorBus::Dex:
        directionExchange(out, false);
        break;
    }
    ++exchange_;
    return out;
}

void MonitorTraffic::mdbExchange(std::vector<TimedRecord>& out, std::chrono::milliseconds now) {
    // A controller's start: RESET, SETUP, COIN TYPE with every coin enabled; then mostly POLL of
    // the changer and now and then its TUBE STATUS.
    std::vector<std::uint8_t> command{0x0B};
    if (exchange_ == 0) {
        command = {0x08};
    } else if (exchange_ == 1) {
        command = {0x09};
    } else if (exchange_ == 2) {
        command = {0x0C, 0xFF, 0xFF, 0xFF, 0xFF};
    } else if (exchange_ % 8 == 7) {
        command = {0x0A};
    }
    std::vector<std::uint8_t> message = command;
    message.push_back(sum(command));
    for (std::size_t i = 0; i < message.size(); ++i) {
        add(out, i == 0 ? kPollInterval : kMdbByte, false, i == 0, message[i]);
    }
    const BusAnswer answer = mdb_.send(message, now);
    for (std::size_t i = 0; i < answer.bytes.size(); ++i) {
        add(out, i == 0 ? kResponse : kMdbByte, true, i + 1 == answer.bytes.size(), answer.bytes[i]);
    }
    if (answer.bytes.size() > 1) {
        add(out, kResponse, false, false, 0x00);
        mdb_.acknowledge();
    }
}

void MonitorTraffic::ccTalkExchange(std::vector<TimedRecord>& out) {
    // The host reads the buffered credit of the validator at address 2; the event counter moves.
    std::vector<std::uint8_t> request{0x02, 0x00, 0x01, 0xE5};
    request.push_back(static_cast<std::uint8_t>(0x100 - sum(request)));
    const auto counter = static_cast<std::uint8_t>(exchange_ / 10);
    std::vector<std::uint8_t> reply{0x01, 0x0B, 0x02, 0x00, counter, 0x01, 0x01, 0, 0, 0, 0, 0, 0, 0, 0};
    reply.push_back(static_cast<std::uint8_t>(0x100 - sum(reply)));
    for (std::size_t i = 0; i < request.size(); ++i) {
        add(out, i == 0 ? microseconds{200000} : kSerialByte, true, false, request[i]);
    }
    for (std::size_t i = 0; i < reply.size(); ++i) {
        add(out, i == 0 ? microseconds{4000} : kSerialByte, false, false, reply[i]);
    }
}

void MonitorTraffic::directionExchange(std::vector<TimedRecord>& out, bool masterBit6) {
    const std::vector<std::uint8_t> request{0x05, static_cast<std::uint8_t>(0x30 + exchange_ % 4), 0x03};
    const std::vector<std::uint8_t> reply{0x06, 0x02, static_cast<std::uint8_t>(exchange_ & 0xFF), 0x03};
    for (std::size_t i = 0; i < request.size(); ++i) {
        add(out, i == 0 ? microseconds{50000} : kSerialByte, masterBit6, false, request[i]);
    }
    for (std::size_t i = 0; i < reply.size(); ++i) {
        add(out, i == 0 ? microseconds{3000} : kSerialByte, !masterBit6, false, reply[i]);
    }
}

} // namespace tolvan::sim
