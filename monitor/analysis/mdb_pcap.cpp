#include "monitor/analysis/mdb_pcap.h"

namespace tolvan::monitor::analysis {
namespace {

constexpr std::uint8_t kVersion = 0x00;
constexpr std::uint8_t kToPeripheral = 0xFF;
constexpr std::uint8_t kToController = 0xFE;

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFU));
    }
}

void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFFU));
    out.push_back(static_cast<char>(v >> 8U));
}

void packet(std::string& out, MicroSeconds at, const std::string& body) {
    put32(out, static_cast<std::uint32_t>(at / 1000000));
    put32(out, static_cast<std::uint32_t>(at % 1000000));
    put32(out, static_cast<std::uint32_t>(body.size()));
    put32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
}

std::string header(std::uint8_t event) {
    return {static_cast<char>(kVersion), static_cast<char>(event)};
}

} // namespace

std::string MdbPcapHead() {
    std::string out;
    put32(out, 0xA1B2C3D4U); // microsecond timestamps
    put16(out, 2);
    put16(out, 4);
    put32(out, 0); // GMT offset
    put32(out, 0); // accuracy
    put32(out, 0xFFFFU);
    put32(out, kLinkTypeMdb);
    return out;
}

void AppendMdbPcapPackets(std::string& out, const Exchange& e, const ExchangeBytes& b, MicroSeconds base) {
    packet(out, base + e.start, header(kToPeripheral).append(b.command.begin(), b.command.end()));
    if (e.answered()) {
        std::string body = header(kToController);
        body.push_back(static_cast<char>(e.address()));
        packet(out, base + e.answerAt, body.append(b.answer.begin(), b.answer.end()));
    }
    if (e.reply >= 0) {
        std::string body = header(kToPeripheral);
        body.push_back(static_cast<char>(e.reply));
        packet(out, base + e.replyAt, body);
    }
}

void AppendMdbPcapPackets(std::string& out, const RecordingAnalysis& analysis, std::size_t exchange,
                          MicroSeconds base) {
    AppendMdbPcapPackets(out, analysis.exchanges()[exchange],
                         analysis.bytes(analysis.firstExchange() + exchange), base);
}

std::string MdbPcapPackets(const Exchange& e, const ExchangeBytes& b) {
    std::string out;
    AppendMdbPcapPackets(out, e, b);
    return out;
}

std::string MdbPcapBytes(const RecordingAnalysis& analysis) {
    std::string out = MdbPcapHead();
    for (std::size_t i = 0; i < analysis.exchanges().size(); ++i) {
        AppendMdbPcapPackets(out, analysis, i);
    }
    return out;
}

} // namespace tolvan::monitor::analysis
