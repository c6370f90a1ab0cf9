#pragma once

#include "cli/cli_context.h"

#include <optional>
#include <string>

namespace tolvan::cli {

// Wireshark's extcap interface of the Tester: one interface per port a Tester answers on
// ("tolvan-COM1", "tolvan-USB1") and "tolvan-demo", the virtual Tester started for the capture.
inline constexpr const char* kDemoInterface = "tolvan-demo";

// The port of an interface name, nullopt for a name that is not ours (or the demo's).
[[nodiscard]] std::optional<std::string> InterfacePort(const std::string& interface);

// The answers to --extcap-interfaces (the ports are searched; the demo listed when asked),
// --extcap-dlts and --extcap-config.
[[nodiscard]] std::string ExtcapInterfaces(const CliContext& context, bool withDemo);
[[nodiscard]] std::string ExtcapDlts(const std::string& interface);
[[nodiscard]] std::string ExtcapConfig(const std::string& interface);

} // namespace tolvan::cli
