#pragma once

#include "kit/simulator_view.h"

#include <string>

namespace tolvan::test {

// Whether the simulator's logs hold that command line beside that answer line.
[[nodiscard]] inline bool Logged(const simulators::SimulatorView& view, const std::string& commandLine,
                                 const std::string& answerLine) {
    const auto& c = view.commandLog;
    const auto& a = view.answerLog;
    for (std::size_t i = 0; i < c.size() && i < a.size(); ++i) {
        if (c[i] == commandLine && a[i] == answerLine) {
            return true;
        }
    }
    return false;
}

} // namespace tolvan::test
