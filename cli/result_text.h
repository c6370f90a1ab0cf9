#pragma once

#include "cli/exit_codes.h"
#include "link/link_context.h"

#include <string>

namespace tolvan::cli {

// Whom a command talks to, for the meaning of its result codes.
enum class Peer { Changer, BillValidator, CashlessReader, K7, ChangerTables, Mdb };

// "changer", "bill validator", ... ("device" for any MDB peer).
[[nodiscard]] std::string PeerName(Peer peer);

// "COM1 (/dev/pts/3)" for a port name, the path alone for a device path, "USB1" for USB.
[[nodiscard]] std::string PortLabel(const link::PortMap& ports, const std::string& port);

// A session start's result with its meaning: "2001: no Tester answers on COM1 (/dev/pts/3)",
// "1001: COM1 (/dev/ttyS0) cannot be opened: no such file", or a device result as below.
[[nodiscard]] std::string SessionResultText(int code, const link::PortMap& ports, const std::string& port,
                                            Peer peer);
// A device command's result with its meaning: "3001: the changer does not answer".
[[nodiscard]] std::string DeviceResultText(int code, Peer peer);

// The exit code of a session start's result (0 when it succeeded).
[[nodiscard]] ExitCode SessionExitCode(int code);

} // namespace tolvan::cli
