/*
 * Turns the text of a timed script into control commands and feeds them to a VirtualTester as time
 * passes. Parse resolves each accepted line to an absolute time and sorts the steps; a cursor then
 * moves forward through them as runDue is called with the time elapsed. The cursor is never set
 * back, so no step runs twice.
 */
#include "sim/scenario.h"

#include "sim/virtual_tester.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tolvan::sim {

namespace {
std::optional<platform::Milliseconds> ParseTime(std::string_view word) {
    double factor = 1.0;
    // Tested before the lone "s", because "1500ms" ends in "s" too and would lose just that
    // letter.
    if (word.size() > 2 && word.substr(word.size() - 2) == "ms") {
        word.remove_suffix(2);
    } else if (word.size() > 1 && word.back() == 's') {
        word.remove_suffix(1);
        factor = 1000.0;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The negated comparison also turns away "nan", which from_chars accepts; "inf" falls to the
    // upper limit. The limit applies before the factor, so "1.5s" is checked as 1.5 and returned
    // as 1500 ms.
    if (ec != std::errc{} || end != word.data() + word.size() || !(value >= 0.0) || value > 1e9) {
        return std::nullopt;
    }
    return platform::Milliseconds{std::llround(value * factor)};
}
} // namespace

Scenario Scenario::Parse(std::string_view text) {
    Scenario s;
    platform::Milliseconds previous{0};
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.remove_suffix(1);
        }
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        const auto space = line.find_first_of(" \t");
        std::string_view time = line.substr(0, space);
        const std::string_view command =
            space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
        const bool relative = !time.empty() && time.front() == '+';
        if (relative) {
            time.remove_prefix(1);
        }
        const auto at = ParseTime(time);
        if (!at || command.find_first_not_of(" \t") == std::string_view::npos) {
            s.problems_.push_back("scenario line " + std::to_string(number) +
                                  ": expected TIME COMMAND, e.g. '500 coin 2'; skipped");
            continue;
        }
        // A relative time counts from the last accepted line in the text, whatever its time: after
        // 500, "+200" gives 700. Skipped lines leave previous alone.
        const auto when = relative ? previous + *at : *at;
        previous = when;
        s.steps_.push_back({when, std::string(command), number});
    }
    // The sort is stable so that steps with equal times run in the order written.
    std::stable_sort(s.steps_.begin(), s.steps_.end(),
                     [](const Step& a, const Step& b) { return a.at < b.at; });
    return s;
}

std::optional<platform::Milliseconds> Scenario::nextAt() const {
    if (next_ >= steps_.size()) {
        return std::nullopt;
    }
    return steps_[next_].at;
}

std::vector<Scenario::Reply> Scenario::runDue(VirtualTester& tester, platform::Milliseconds elapsed) {
    std::vector<Reply> notes;
    // A late call catches up on the overdue steps, earliest first.
    while (next_ < steps_.size() && steps_[next_].at <= elapsed) {
        const Step& step = steps_[next_++];
        const std::string reply = tester.execute(step.command);
        if (reply != "ok") {
            notes.push_back({step.line, reply});
        }
    }
    return notes;
}

} // namespace tolvan::sim
