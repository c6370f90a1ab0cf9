#pragma once

#include "platform/clock.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvan::sim {

class VirtualTester;

// Control commands on a schedule. Each line is "TIME COMMAND": TIME in milliseconds from the start
// ("1500", "1500ms", "1.5s"), or "+TIME" after the previous step. Blank lines and # comments are
// skipped; a line with a bad time is reported and skipped.
class Scenario {
public:
    [[nodiscard]] static Scenario Parse(std::string_view text);

    [[nodiscard]] const std::vector<std::string>& problems() const { return problems_; }
    [[nodiscard]] std::size_t steps() const { return steps_.size(); }
    // Time (from the start) of the next step not yet run.
    [[nodiscard]] std::optional<platform::Milliseconds> nextAt() const;
    struct Reply {
        int line;
        std::string text;
    };
    // Runs the steps due at elapsed; returns the replies that are more than a plain "ok".
    std::vector<Reply> runDue(VirtualTester& tester, platform::Milliseconds elapsed);

private:
    struct Step {
        platform::Milliseconds at;
        std::string command;
        int line;
    };
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::vector<std::string> problems_;
};

} // namespace tolvan::sim
