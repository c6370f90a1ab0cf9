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

} // namespace tolvan::cli
