#pragma once

#include "cli/cli_context.h"

#include <chrono>
#include <ostream>
#include <string>

namespace tolvan::cli {

struct ExtcapCapture {
    std::string port;    // a port name or a device path
    std::string fifo;    // where Wireshark reads the pcap stream
    int baudIndex = 0;   // 0: 9600 baud, 1: 19200
    bool restart = true; // a silent bus is checked and the monitor started again
    std::chrono::milliseconds silence{2000};
};

// Streams the MDB bus the Tester hears into the FIFO as pcap (link type 300) until SIGTERM,
// SIGINT or SIGHUP, or until the reader closes the FIFO; then takes the Tester out of monitor
// mode. A Tester that stops answering or a port that goes away ends the capture with a message
// on err and a non-zero exit code.
int RunExtcapCapture(const CliContext& context, const ExtcapCapture& capture, std::ostream& err);

} // namespace tolvan::cli
