#pragma once

namespace tolvan::cli {

// The process exit codes of tolvan-cli, listed in --help and the README.
enum ExitCode : int {
    ExitSuccess = 0,
    ExitUsage = 2,  // bad options or arguments
    ExitPort = 3,   // the port cannot be opened
    ExitTester = 4, // no Tester answers, or the Tester fails
    ExitDevice = 5, // the peripheral does not answer or refuses
    ExitData = 6,   // a file or data that cannot be read, written or used
};

inline constexpr const char* kExitCodesHelp =
    "Exit codes:\n"
    "  0  success\n"
    "  2  usage: bad options or arguments\n"
    "  3  port: the port cannot be opened\n"
    "  4  Tester: no Tester answers, or the Tester fails\n"
    "  5  device: the peripheral does not answer or refuses\n"
    "  6  data: a file or data that cannot be read, written or used\n"
    "  1  an unexpected failure of the program itself";

} // namespace tolvan::cli
