#pragma once

#include "link/link_context.h"
#include "platform/child_process.h"

#include <memory>
#include <string>

namespace tolvan::app::ui {

// The virtual Tester of the demo: tester-sim from the program's folder on a pseudo-terminal,
// ended with the program.
class DemoTester {
public:
    // null with error filled when tester-sim is missing or does not announce its terminal.
    // config and scenario (may be empty) go to tester-sim's --config and --scenario.
    [[nodiscard]] static std::unique_ptr<DemoTester> Start(std::string& error, const std::string& config = {},
                                                           const std::string& scenario = {});

    [[nodiscard]] const std::string& terminal() const { return terminal_; }
    // Routes the port name to the virtual Tester: COMn through the port map, USB1 as a serial link
    // to the same terminal.
    void connect(link::LinkContext& context, const std::string& portName) const;

private:
    explicit DemoTester(std::unique_ptr<platform::ChildProcess> process) : process_(std::move(process)) {}
    std::unique_ptr<platform::ChildProcess> process_;
    std::string terminal_;
};

// The demo bus has no K7 validator: the K7 simulator's screenshot gets one of the H-75 family,
// with sorting paths set, from a device file written to the temporary folder. Its path, empty
// when it cannot be written.
[[nodiscard]] std::string DemoK7Config();

// The demo bus has no hopper: the end test's screenshot gets a V30 fed by the coin hopper at 58,
// as in sim/examples/endtest_changer.ini. Its path, empty when it cannot be written.
[[nodiscard]] std::string DemoEndTestConfig();

} // namespace tolvan::app::ui
