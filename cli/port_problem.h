#pragma once

#include <string>

namespace tolvan::cli {

// Why a device node cannot serve as the Tester's serial port: "no such file", "permission
// denied", "not a terminal", "busy: another program holds it"; empty when it opens now.
[[nodiscard]] std::string PortOpenProblem(const std::string& devicePath);

} // namespace tolvan::cli
