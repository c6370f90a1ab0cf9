#pragma once

// Scenario soaks: a tool's steps strung together by a seeded generator, run on a fresh world with
// the tool's invariants checked after every step, and every failure shrunk to the shortest step
// list that still fails, printed as a table case to keep as a regular test.
//
// A tool gives a step type (a small struct), a draw function and a run function that plays a step
// list on a fresh world and returns the first violation. RunSteps is that run function for a world
// with apply(step), violation() and finish() (the settled end of a scenario).

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tolvan::test::soak {

struct Violation {
    std::size_t step = 0; // index of the step after which the invariant failed; size() for the end
    std::string what;
};

template <typename Step>
struct Tool {
    std::string name;
    std::size_t steps = 40; // per scenario
    std::function<Step(std::mt19937_64&)> draw;
    std::function<std::optional<Violation>(const std::vector<Step>&)> run;
    // The step as C++ initializer text, for the printed table case.
    std::function<std::string(const Step&)> text;
    // Smaller forms of a step (a shorter wait, fewer coins), tried while shrinking; may be empty.
    std::function<std::vector<Step>(const Step&)> smaller;
};

// Plays the steps on a world made by make(), the invariant after every step and after finish().
template <typename World, typename Step, typename Make>
std::optional<Violation> RunSteps(const std::vector<Step>& steps, Make make) {
    auto world = make();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        world->apply(steps[i]);
        if (std::optional<std::string> v = world->violation()) {
            return Violation{i, *v};
        }
    }
    world->finish();
    if (std::optional<std::string> v = world->violation()) {
        return Violation{steps.size(), *v};
    }
    return std::nullopt;
}

template <typename Step>
std::vector<Step> Draw(const Tool<Step>& tool, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<Step> steps;
    steps.reserve(tool.steps);
    for (std::size_t i = 0; i < tool.steps; ++i) {
        steps.push_back(tool.draw(random));
    }
    return steps;
}

// The shortest step list found that still fails: cut after the failing step, then remove runs of
// steps, halving the run length down to single steps, then make single steps smaller, until nothing
// more can go. At most `tries` runs.
template <typename Step>
std::vector<Step> Shrink(const Tool<Step>& tool, std::vector<Step> steps, const Violation& first,
                         int tries = 400) {
    if (first.step + 1 < steps.size()) {
        steps.resize(first.step + 1);
    }
    const auto fails = [&](const std::vector<Step>& s) { return --tries >= 0 && tool.run(s).has_value(); };
    for (bool progress = true; progress && tries > 0;) {
        progress = false;
        for (std::size_t run = std::max<std::size_t>(steps.size() / 2, 1); run >= 1 && tries > 0; run /= 2) {
            for (std::size_t from = 0; from < steps.size() && tries > 0;) {
                std::vector<Step> candidate(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(from));
                candidate.insert(candidate.end(),
                                 steps.begin() +
                                     static_cast<std::ptrdiff_t>(std::min(from + run, steps.size())),
                                 steps.end());
                if (fails(candidate)) {
                    steps = std::move(candidate);
                    progress = true;
                } else {
                    from += run;
                }
            }
        }
        for (std::size_t i = 0; tool.smaller && i < steps.size() && tries > 0; ++i) {
            for (const Step& s : tool.smaller(steps[i])) {
                std::vector<Step> candidate = steps;
                candidate[i] = s;
                if (fails(candidate)) {
                    steps = std::move(candidate);
                    progress = true;
                    break;
                }
            }
        }
    }
    return steps;
}

// A step list as initializer text: {{...}, {...}}.
template <typename Step>
std::string TableCase(const Tool<Step>& tool, const std::vector<Step>& steps) {
    std::string out = "{";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        out += (i == 0 ? "" : ", ") + tool.text(steps[i]);
    }
    return out + "}";
}

// Which seeds a soak runs: a fixed slice for the test suite, or what the environment asks for
// (TOLVAN_SOAK_SECONDS: random seeds for that long; TOLVAN_SOAK_SEED: that one seed again).
struct Budget {
    std::uint64_t firstSeed = 1;
    int scenarios = 0;                // with no duration
    std::chrono::seconds duration{0}; // random seeds until it has passed
    [[nodiscard]] static Budget Slice(int scenarios) { return {1, scenarios, std::chrono::seconds{0}}; }
    [[nodiscard]] static Budget FromEnvironment(int sliceScenarios);
};

struct Found {
    std::uint64_t seed = 0;
    Violation violation;   // as the shrunk case fails
    std::size_t steps = 0; // of the shrunk case
    std::string tableCase;
    int times = 1; // seeds that shrank to this same case
};

struct Report {
    std::string tool;
    int scenarios = 0;
    long long steps = 0;
    std::vector<Found> found; // one per distinct shrunk case
    int violations = 0;       // seeds that failed
    [[nodiscard]] std::string text() const;
};

// Seeds drawn for a run with a duration; the same seed replays the same scenario.
[[nodiscard]] std::uint64_t RandomSeed();

template <typename Step>
Report Soak(const Tool<Step>& tool, const Budget& budget) {
    Report report{tool.name, 0, 0, {}};
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t seed = budget.firstSeed;
    for (;;) {
        if (budget.duration.count() > 0) {
            if (std::chrono::steady_clock::now() - start >= budget.duration) {
                break;
            }
            seed = RandomSeed();
        } else if (report.scenarios >= budget.scenarios) {
            break;
        }
        const std::vector<Step> steps = Draw(tool, seed);
        ++report.scenarios;
        report.steps += static_cast<long long>(steps.size());
        if (const std::optional<Violation> v = tool.run(steps)) {
            ++report.violations;
            const std::vector<Step> shrunk = Shrink(tool, steps, *v);
            const std::string table = TableCase(tool, shrunk);
            const auto same = std::find_if(report.found.begin(), report.found.end(),
                                           [&table](const Found& f) { return f.tableCase == table; });
            if (same != report.found.end()) {
                ++same->times;
            } else {
                report.found.push_back({seed, tool.run(shrunk).value_or(*v), shrunk.size(), table});
            }
        }
        ++seed;
    }
    return report;
}

} // namespace tolvan::test::soak
