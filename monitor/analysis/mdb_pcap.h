#pragma once

#include "monitor/analysis/recording_analysis.h"

#include <string>

namespace tolvan::monitor::analysis {

// The pcap link type Wireshark's MDB dissector reads.
inline constexpr std::uint32_t kLinkTypeMdb = 300;

// The exchanges as a pcap file (little-endian, microsecond times from the recording's start): per
// exchange a packet of the controller's command, one of the peripheral's answer and one of the
// controller's reply. Each packet starts with the dissector's pseudo header: version 0, event FF
// (controller to peripheral) or FE (peripheral to controller, followed by the peripheral's address).
[[nodiscard]] std::string MdbPcapBytes(const RecordingAnalysis& analysis);
// The same in parts, for a writer that streams it: the file head, then each exchange's packets with
// their times moved by base (microseconds). exchange counts from the analysis' first held exchange.
[[nodiscard]] std::string MdbPcapHead();
void AppendMdbPcapPackets(std::string& out, const Exchange& e, const ExchangeBytes& b, MicroSeconds base = 0);
void AppendMdbPcapPackets(std::string& out, const RecordingAnalysis& analysis, std::size_t exchange,
                          MicroSeconds base = 0);
[[nodiscard]] std::string MdbPcapPackets(const Exchange& e, const ExchangeBytes& b);

} // namespace tolvan::monitor::analysis
