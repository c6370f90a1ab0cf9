#include "sim/monitor_traffic.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>

namespace tolvan::sim {
namespace {

using std::chrono::microseconds;

constexpr microseconds kMdbByte{1146};    // 11 bits at 9600 baud
constexpr microseconds kSerialByte{1042}; // 10 bits at 9600 baud
constexpr microseconds kResponse{1800};
constexpr microseconds kPollInterval{100000};
constexpr microseconds kLateResponse{8000}; // beyond the 5 ms response limit after the last byte

// Uses up one of a fault's count; true when the fault hits this exchange.
bool useFault(int& count) {
    if (count <= 0) {
        return false;
    }
    --count;
    return true;
}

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
        jviExchange(out);
        break;
    case MonitorBus::Bdv:
        bdvExchange(out);
        break;
    case MonitorBus::Dex:
        dexSession(out);
        break;
    case MonitorBus::Bdp:
        bdpExchange(out);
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
    BusAnswer answer = mdb_.send(message, now);
    const bool data = answer.bytes.size() > 1;
    const bool late = !answer.bytes.empty() && useFault(faults_.late);
    if (data && useFault(faults_.checksum)) {
        answer.bytes.back() ^= 0xFFU;
    }
    for (std::size_t i = 0; i < answer.bytes.size(); ++i) {
        const microseconds first = late ? kLateResponse : kResponse;
        add(out, i == 0 ? first : kMdbByte, true, i + 1 == answer.bytes.size(), answer.bytes[i]);
    }
    if (data) {
        // The peripheral is told its answer arrived even when the stream shows no ACK, so the
        // emulated bus goes on as before.
        if (!useFault(faults_.missingAck)) {
            add(out, kResponse, false, false, 0x00);
        }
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

namespace {

constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kEtx = 0x03;
constexpr std::uint8_t kEot = 0x04;
constexpr std::uint8_t kEnq = 0x05;
constexpr std::uint8_t kAckByte = 0x06;
constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kSoh = 0x01;
constexpr std::uint8_t kEtb = 0x17;
constexpr microseconds kJviByte{2292}; // 11 bits (even parity) at 4800 baud

// The bytes of one side, the first after gap, the others back to back.
void side(std::vector<TimedRecord>& out, microseconds gap, microseconds byteTime, bool bit6,
          const std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        add(out, i == 0 ? gap : byteTime, bit6, false, bytes[i]);
    }
}

std::vector<std::uint8_t> text(std::string_view s) {
    return {s.begin(), s.end()};
}

void append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& bytes) {
    for (const std::uint8_t b : bytes) {
        to.push_back(b);
    }
}

// DLE SOH/STX, the text, DLE ETX/ETB, the CRC over the text and the closing character, low byte first.
std::vector<std::uint8_t> dexBlock(std::uint8_t open, const std::vector<std::uint8_t>& body,
                                   std::uint8_t close) {
    std::vector<std::uint8_t> covered = body;
    covered.push_back(close);
    const std::uint16_t crc = DexCrc(covered);
    std::vector<std::uint8_t> block{kDle, open};
    append(block, body);
    append(block, {kDle, close, static_cast<std::uint8_t>(crc & 0xFF), static_cast<std::uint8_t>(crc >> 8)});
    return block;
}

std::uint8_t xorOf(const std::vector<std::uint8_t>& bytes, std::size_t from) {
    std::uint8_t x = 0;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        x = static_cast<std::uint8_t>(x ^ bytes[i]);
    }
    return x;
}

} // namespace

std::uint16_t DexCrc(const std::vector<std::uint8_t>& bytes) {
    std::uint16_t crc = 0;
    for (const std::uint8_t b : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ b);
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 1U) != 0 ? (crc >> 1) ^ 0xA001U : crc >> 1);
        }
    }
    return crc;
}

void MonitorTraffic::jviExchange(std::vector<TimedRecord>& out) {
    // The controller asks for status and credit in turn (STX command ETX BCC); the changer
    // acknowledges and answers in a frame of its own. The controller's bytes carry status bit 6.
    const auto command = static_cast<std::uint8_t>(exchange_ % 2 == 0 ? 'S' : 'C');
    std::vector<std::uint8_t> request{kStx, command, kEtx};
    request.push_back(xorOf(request, 1));
    std::vector<std::uint8_t> answer{kStx, command, 0x30,
                                     static_cast<std::uint8_t>(0x30 + exchange_ / 2 % 10), kEtx};
    answer.push_back(xorOf(answer, 1));
    side(out, microseconds{60000}, kJviByte, true, request);
    side(out, microseconds{3000}, kJviByte, false, {kAckByte});
    side(out, microseconds{2000}, kJviByte, false, answer);
    side(out, microseconds{3000}, kJviByte, true, {kAckByte});
}

void MonitorTraffic::bdvExchange(std::vector<TimedRecord>& out) {
    const std::vector<std::uint8_t> request{0x05, static_cast<std::uint8_t>(0x30 + exchange_ % 4), 0x03};
    const std::vector<std::uint8_t> reply{0x06, 0x02, static_cast<std::uint8_t>(exchange_ & 0xFF), 0x03};
    side(out, microseconds{50000}, kSerialByte, false, request);
    side(out, microseconds{3000}, kSerialByte, true, reply);
}

void MonitorTraffic::dexSession(std::vector<TimedRecord>& out) {
    // A handheld (master) reads the machine's audit data: the first handshake (its request), the
    // second (the machine's answer), then the audit data in blocks acknowledged DLE 0 / DLE 1 in turn.
    // The machine's bytes carry status bit 6.
    constexpr bool kHandheld = false;
    constexpr bool kMachine = true;
    const microseconds turn{5000};
    side(out, microseconds{2000000}, kSerialByte, kHandheld, {kEnq});
    side(out, turn, kSerialByte, kMachine, {kDle, '0'});
    std::vector<std::uint8_t> request = text("HANDHELD01R");
    append(request, text("R00L06"));
    side(out, turn, kSerialByte, kHandheld, dexBlock(kSoh, request, kEtx));
    side(out, turn, kSerialByte, kMachine, {kDle, '1'});
    side(out, turn, kSerialByte, kHandheld, {kEot});

    side(out, turn, kSerialByte, kMachine, {kEnq});
    side(out, turn, kSerialByte, kHandheld, {kDle, '0'});
    std::vector<std::uint8_t> response = text("00VMC0000001");
    append(response, text("R00L06"));
    side(out, turn, kSerialByte, kMachine, dexBlock(kSoh, response, kEtx));
    side(out, turn, kSerialByte, kHandheld, {kDle, '1'});
    side(out, turn, kSerialByte, kMachine, {kEot});

    const unsigned vends = exchange_ + 1;
    const std::vector<std::string> blocks{
        "DXS*TLV0000001*VA*V0/6*1\r\nST*001*0001\r\nID1*VMC0000001*SIM*0001\r\n",
        "VA1*" + std::to_string(vends * 150) + "*" + std::to_string(vends) + "*0*0\r\nCA2*" +
            std::to_string(vends * 150) + "*" + std::to_string(vends) + "*0*0\r\n",
        "SE*6*0001\r\nDXE*1*1\r\n"};
    side(out, turn, kSerialByte, kMachine, {kEnq});
    side(out, turn, kSerialByte, kHandheld, {kDle, '0'});
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const bool last = i + 1 == blocks.size();
        side(out, turn, kSerialByte, kMachine, dexBlock(kStx, text(blocks[i]), last ? kEtx : kEtb));
        side(out, turn, kSerialByte, kHandheld, {kDle, static_cast<std::uint8_t>(i % 2 == 0 ? '1' : '0')});
    }
    side(out, turn, kSerialByte, kMachine, {kEot});
}

void MonitorTraffic::bdpExchange(std::vector<TimedRecord>& out) {
    // The controller sends STX, length, address, command, data and a sum; the addressed device
    // answers in the same frame with its address' top bit set. The device's bytes carry bit 6.
    const auto address = static_cast<std::uint8_t>(exchange_ % 2 == 0 ? 0x20 : 0x30);
    const auto command = static_cast<std::uint8_t>(exchange_ % 8 == 7 ? 0x12 : 0x11);
    auto frame = [](const std::vector<std::uint8_t>& body) {
        std::vector<std::uint8_t> f{kStx, static_cast<std::uint8_t>(body.size())};
        append(f, body);
        f.push_back(sum(f));
        return f;
    };
    side(out, microseconds{80000}, kSerialByte, false, frame({address, command, 0x00}));
    side(out, microseconds{4000}, kSerialByte, true,
         frame({static_cast<std::uint8_t>(address | 0x80), command, 0x00,
                static_cast<std::uint8_t>(exchange_ & 0xFF)}));
}

} // namespace tolvan::sim
